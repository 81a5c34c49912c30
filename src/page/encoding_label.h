#pragma once

// Encoding labels as the WHATWG Encoding Standard reads them ("latin1", "cp1251", "koi8"...).

#include <string>
#include <string_view>

namespace velmora::page {

// The canonical name of the encoding `label` names ("windows-1251", "KOI8-R", "UTF-8",
// "windows-1252", "UTF-16LE", ...), ASCII case and surrounding blanks ignored; "" for a label
// the standard does not know. As the standard says, "iso-8859-1", "ascii" and "latin1" name
// windows-1252, and a UTF-16 label inside a page's own meta names UTF-8.
std::string EncodingName(std::string_view label);

// The charset in a Content-Type value ("text/html; charset=windows-1251"), as the HTML standard
// extracts it; "" when it names none.
std::string CharsetFromContentType(std::string_view content_type);

}  // namespace velmora::page
