#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/directory.h"

namespace velmora {

// The identities of the folders a walk has entered, so that a link into one of them is not
// followed again. One flat table of ids, no allocation per folder: a walk records every folder
// it enters, and a million of them fit in a few tens of megabytes.
class FolderIds {
  public:
    // An id whose inode (file index) is 0 names no folder: some file systems and network
    // shares give 0 for every folder, and treating those as one would skip all but the first.
    static bool Usable(const platform::DirectoryId& id) { return id.inode != 0; }

    // Adds a usable `id`; false when it was there already.
    bool Insert(const platform::DirectoryId& id) {
        if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
        platform::DirectoryId& slot = slots_[SlotOf(slots_, id)];
        if (Usable(slot)) return false;
        slot = id;
        ++count_;
        return true;
    }

    bool Contains(const platform::DirectoryId& id) const {
        return count_ != 0 && Usable(slots_[SlotOf(slots_, id)]);
    }

    bool empty() const { return count_ == 0; }

  private:
    static std::size_t Hash(const platform::DirectoryId& id) {
        std::uint64_t x = id.inode ^ (id.device * 0x9E3779B97F4A7C15ULL);
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ULL;
        x ^= x >> 29;
        return static_cast<std::size_t>(x);
    }

    // The slot holding `id`, or the empty slot where it belongs (open addressing, linear
    // probing; the table is never full).
    static std::size_t SlotOf(const std::vector<platform::DirectoryId>& slots,
                              const platform::DirectoryId& id) {
        const std::size_t mask = slots.size() - 1;
        std::size_t at = Hash(id) & mask;
        while (Usable(slots[at]) && !(slots[at] == id)) at = (at + 1) & mask;
        return at;
    }

    void Grow() {
        std::vector<platform::DirectoryId> bigger(slots_.empty() ? 256 : slots_.size() * 2);
        for (const platform::DirectoryId& id : slots_) {
            if (Usable(id)) bigger[SlotOf(bigger, id)] = id;
        }
        slots_.swap(bigger);
    }

    std::vector<platform::DirectoryId> slots_;  // a power of two of them; inode 0: empty
    std::size_t count_ = 0;
};

}  // namespace velmora
