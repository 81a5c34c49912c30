#pragma once

#include <string>
#include <string_view>

namespace velmora {

// What happens to valid UTF-8 letters outside ASCII in a URL: kept readable (text lists) or
// written as %XX of their UTF-8 bytes (XML lists and --ascii, where every URL is pure ASCII).
enum class NonAscii { kKeep, kEncode };

// Appends `relative_path` (a path below the local folder, `separator` between its names) as
// RFC 3986 path segments: unreserved characters, sub-delims, ":" and "@" stay, each separator
// becomes "/", every other byte becomes %XX (upper-case hex), except valid non-ASCII UTF-8
// with NonAscii::kKeep. Decoding the result gives back the path with "/" separators, byte for
// byte, so two different files never share a URL.
void AppendPathSegments(std::string& out, std::string_view relative_path, char separator,
                        NonAscii non_ascii);

// The site URL as it goes into every line: control characters (a pasted newline) and bytes
// that are not UTF-8 become %XX, so one page stays one line and the list stays UTF-8; with
// NonAscii::kEncode also spaces and every non-ASCII byte, except in a host name, which is
// written in Punycode ("https://xn--bcher-kva.de/"; see HostToAscii) unless IDNA refuses it.
// Everything else is kept as typed.
std::string EncodeSiteUrl(std::string_view site_url, NonAscii non_ascii);

// Appends `text` as EncodeSiteUrl writes a site URL outside its host: the %XX rules alone.
void AppendSiteUrlText(std::string& out, std::string_view text, NonAscii non_ascii);

// Replaces every %XX (either case of hex) by its byte; a "%" not followed by two hex digits
// stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace velmora
