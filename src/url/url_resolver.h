#pragma once

// Links in pages resolved as a browser resolves them (the WHATWG URL Standard), for http and
// https URLs.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// `href` (UTF-8, as written in a page, blanks around it ignored) resolved against the absolute
// URL `base`, serialized as the URL Standard does: scheme and host lower-cased, international
// hosts to Punycode, the default port dropped, "." and ".." segments removed, tabs and newlines
// dropped, spaces, controls and non-ASCII percent-encoded as UTF-8, the fragment left out.
// The query is encoded as UTF-8 too, where a browser would use the page's own encoding.
// Hosts with letters outside ASCII also have to meet HostToAscii's host-name rules.
// nullopt when the result is not a valid http or https URL (another scheme, a bad host or port).
std::optional<std::string> ResolveUrl(std::string_view href, std::string_view base);

// `url` (absolute, as ResolveUrl gives or as a list writes it, non-ASCII allowed) in a form where
// two URLs that name the same resource compare equal: ResolveUrl's form, and percent-escapes
// compared by their bytes (hex digits upper-cased, escapes of unreserved characters decoded).
// nullopt when `url` is not a valid http or https URL.
std::optional<std::string> ComparableUrl(std::string_view url);

}  // namespace velmora
