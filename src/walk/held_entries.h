#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace velmora {

// The rest of a folder's entries read into memory, so the folder itself can be closed while
// the walk is deep below it, or all of them, read by a read-ahead helper; handed out again in
// the order they were added.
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
    std::size_t size() const { return items_.size(); }

    // `index`: the entry's place among all of its folder's entries, as read.
    void Add(std::string_view name, platform::EntryType type, std::uint32_t index,
             std::uint64_t serial) {
        items_.push_back(Item{names_.size(), type, index, serial});
        names_.append(name);
        names_.push_back('\0');  // DirectoryEntry promises NUL-terminated names
    }

    // The next held entry (valid until the next Add or Start) and its index; false when none
    // is left.
    bool Next(platform::DirectoryEntry& entry, std::uint32_t& index) {
        if (next_ == items_.size()) return false;
        const Item& item = items_[next_++];
        entry.name = std::string_view(names_.data() + item.offset);
        entry.type = item.type;
        entry.serial = item.serial;
        index = item.index;
        return true;
    }

  private:
    struct Item {
        std::size_t offset;  // of the name in names_
        platform::EntryType type;
        std::uint32_t index;
        std::uint64_t serial;
    };

    std::string names_;
    std::vector<Item> items_;
    std::size_t next_ = 0;
    bool active_ = false;
};

}  // namespace velmora
