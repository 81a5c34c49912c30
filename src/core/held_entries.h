#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform.h"

namespace velmora {

// The rest of a folder's entries read into memory, so the folder itself can be closed while
// the walk is deep below it; handed out again in the order they were added.
class HeldEntries {
  public:
    // Starts holding (again): any entries held before are dropped.
    void Start() {
        names_.clear();
        items_.clear();
        next_ = 0;
        active_ = true;
    }
    void Stop() { active_ = false; }
    bool active() const { return active_; }

    void Add(std::string_view name, platform::EntryType type) {
        items_.emplace_back(names_.size(), type);
        names_.append(name);
        names_.push_back('\0');  // DirectoryEntry promises NUL-terminated names
    }

    // The next held entry (valid until the next Add or Start); false when none is left.
    bool Next(platform::DirectoryEntry& entry) {
        if (next_ == items_.size()) return false;
        const auto [offset, type] = items_[next_++];
        entry.name = std::string_view(names_.data() + offset);
        entry.type = type;
        return true;
    }

  private:
    std::string names_;
    std::vector<std::pair<std::size_t, platform::EntryType>> items_;
    std::size_t next_ = 0;
    bool active_ = false;
};

}  // namespace velmora
