#pragma once

// Attribute values of a whole page as UTF-8 text, read in the page's encoding before their
// character references are decoded, as the HTML standard decodes the bytes before it tokenizes
// them (a reference then always stands for its own character, whatever the encoding).

#include <string>
#include <string_view>

namespace velmora::page {

class PageValueText {
  public:
    // `page`: the bytes values come from; `charset`: PageHead::charset's label for them;
    // `utf8`: the bytes are UTF-8 whatever the label says (a byte-order mark said so).
    PageValueText(std::string_view page, std::string_view charset, bool utf8);

    // `raw`, an attribute value as written, as UTF-8 with its references decoded, CR LF and CR
    // as LF and NUL as U+FFFD. Without a label the Encoding Standard knows, the page is UTF-8
    // when all of it is valid UTF-8, else windows-1252 (asked once, at the first value that
    // needs it). Bytes that do not decode become U+FFFD.
    std::string operator()(std::string_view raw);

  private:
    const std::string& Encoding();

    std::string_view page_;
    std::string encoding_;  // "" for UTF-8
    bool detect_ = false;   // no known label: decided from the bytes
};

// `text` with every byte that does not begin a valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace velmora::page
