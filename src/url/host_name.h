#pragma once

// The host of a site URL and the name DNS knows it by.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Where a host lies in a URL: url.substr(begin, end - begin); begin == end when there is none.
struct HostSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The host of `url` (UTF-8, as typed): what follows "scheme://" or a leading "//", after the
// userinfo's last "@" and before ":port", "/", "?" or "#". An IP literal keeps its brackets.
// Empty when the URL has no "//" authority.
HostSpan FindUrlHost(std::string_view url);

// Whether `host` is a name written with letters outside ASCII, which DNS knows only in its
// Punycode form; never an IP literal.
bool IsInternationalHost(std::string_view host);

// `utf8_host` as DNS writes it: UTS #46 mapping (letter case, NFC, full-width forms), then
// IDNA 2008 with each label outside ASCII in Punycode ("xn--..."). The result holds only
// letters, digits, "-" and "." (a trailing dot stays), in labels of 1 to 63 characters that
// neither begin nor end with "-", at most 253 in all. nullopt when the name cannot be a host
// name: IDNA refuses it (a symbol, a misplaced joiner or combining mark, mixed directions) or
// it holds bytes that are not UTF-8 or ASCII other than letters, digits, "-" and ".".
std::optional<std::string> HostToAscii(std::string_view utf8_host);

}  // namespace velmora
