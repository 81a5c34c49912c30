#pragma once

// Text in a page's declared encoding, decoded by the system: iconv on POSIX
// (posix/charset_iconv.cpp), MultiByteToWideChar on Windows (win/charset_win.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// `bytes` in the encoding `name` (a canonical name from page::EncodingName: "windows-1251",
// "KOI8-R", "UTF-16LE", ...) as UTF-8; bytes that the encoding does not map become U+FFFD.
// nullopt when the system does not know the encoding.
std::optional<std::string> DecodeToUtf8(std::string_view bytes, std::string_view name);

}  // namespace velmora::platform
