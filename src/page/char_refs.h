#pragma once

// Character references (&amp; &#x41; &#65; &copy) as the HTML tokenizer reads them.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::page {

// Where a reference stands. In an attribute value a named reference without ";" that is
// followed by "=" or a letter or digit stays as written ("?a=1&copy=2" is a URL, not "©=2").
enum class RefPlace { kText, kAttribute };

// Reads the reference that starts at text[pos] == '&' and appends what it stands for as UTF-8:
// the longest named reference (legacy ones without ";" included), or a decimal or hex number
// with the standard's replacements (0, surrogates and numbers over U+10FFFF become U+FFFD,
// 0x80-0x9F the windows-1252 letters). Returns how many bytes it took, or 0 when there is no
// reference there (the "&" is an ordinary character; nothing is appended).
std::size_t AppendCharRef(std::string_view text, std::size_t pos, RefPlace place, std::string& out);

// True when the reference at text[pos] == '&' could still turn into another one if `text` went
// on ("&am", "&#3"): it runs to the end of `text`.
bool CharRefReachesEnd(std::string_view text, std::size_t pos);

// An attribute value as the tokenizer hands it over: references decoded, CR LF and lone CR as
// LF (the input stream's newlines), NUL as U+FFFD.
std::string DecodeAttributeValue(std::string_view raw);

}  // namespace velmora::page
