#pragma once

// Encoding labels as the WHATWG Encoding Standard reads them ("latin1", "cp1251", "koi8"...).

#include <string>
#include <string_view>

namespace velmora::page {

// The canonical name of the encoding `label` names ("windows-1251", "KOI8-R", "UTF-8",
// "windows-1252", "UTF-16LE", ...), ASCII case and surrounding blanks ignored. As the standard
// says, "iso-8859-1", "ascii" and "latin1" name windows-1252. "" for a label the standard does
// not know and for the two encodings no system decoder does: "replacement" (ISO-2022-KR,
// HZ-GB-2312, ...) and x-user-defined.
std::string EncodingName(std::string_view label);

// EncodingName as the HTML standard applies it to a page's own <meta> declaration: a UTF-16
// label names UTF-8 (bytes that could be read as ASCII were not UTF-16), and x-user-defined
// names windows-1252.
std::string MetaEncodingName(std::string_view label);

// The charset in a Content-Type value ("text/html; charset=windows-1251"), as the HTML standard
// extracts it from a meta element's content: the raw value, quotes removed, not yet a known
// label; "" when it names none (no "=", an empty or unterminated quoted value).
std::string CharsetFromContentType(std::string_view content_type);

}  // namespace velmora::page
