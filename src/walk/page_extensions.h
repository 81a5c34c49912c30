#pragma once

// The extensions a run lists as pages: one ("htm"), or several separated by "|" or ","
// ("htm|html", "htm, html, pdf"), each matched as the single one is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class PageExtensions {
  public:
    // Spaces around each item are ignored; empty items are no extension (empty_items counts
    // them, for a warning).
    explicit PageExtensions(std::string_view text);

    // The length of the extension of `file_name` that is one of these, its dot included ("htm"
    // in "a.HTM": 4); 0 when it has none of them. The extension is what follows the last dot,
    // ASCII case ignored.
    std::size_t MatchedLength(std::string_view file_name) const;
    bool Matches(std::string_view file_name) const { return MatchedLength(file_name) != 0; }

    const std::vector<std::string>& items() const { return items_; }
    std::size_t empty_items() const { return empty_items_; }

  private:
    std::vector<std::string> items_;
    std::size_t empty_items_ = 0;
};

}  // namespace velmora
