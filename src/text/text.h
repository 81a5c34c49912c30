#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {

// Removes every leading and trailing byte whose code is 0x20 or below (spaces, tabs, control
// characters). Bytes of multi-byte UTF-8 sequences are all above 0x7F and are never touched.
std::string Trim(std::string_view text);

// Maps only A-Z to a-z; every other byte is unchanged.
std::string LowerAscii(std::string_view text);

// Case-insensitive comparison where only ASCII letters fold.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Length of the valid UTF-8 sequence that starts at text[pos] (pos < text.size()), or 0 when
// the bytes there are not one: overlong forms, surrogates, code points above U+10FFFF and
// cut-off sequences all give 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

using FormatArg = std::variant<std::string_view, long long>;

// Fills a message template from left to right: "%s" takes a text, "%d" a number, "%.Nd" a
// number padded with zeros to at least N digits, "%%" is a literal "%". A placeholder whose
// argument is missing or of the other kind is left as it stands.
std::string FillTemplate(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace velmora
