#pragma once

// Texts kept once each and named by a small integer: the paths and URLs of a whole site's link
// graph, which would cost a heap block each as std::strings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class StringPool {
  public:
    using Id = std::uint32_t;

    // The id of `text`, kept on its first call; ids count from 0 in the order first kept.
    // Throws std::length_error past 4 GiB of text or 2^31 texts.
    Id Intern(std::string_view text);
    // The id of `text` when it is kept.
    std::optional<Id> Find(std::string_view text) const;
    std::string_view operator[](Id id) const;

    std::size_t size() const { return starts_.size() - 1; }
    // What the pool holds on the heap: its text, the start of each and the hash table.
    std::size_t bytes() const;

  private:
    std::size_t SlotOf(std::string_view text, std::size_t hash) const;
    void Grow();

    std::string text_;                      // every text, one after another
    std::vector<std::uint32_t> starts_{0};  // where each begins, and where the last ends
    // Open addressing, linear probing: id + 1, 0 for a free slot. At most half of it used.
    std::vector<std::uint32_t> slots_;
};

}  // namespace velmora
