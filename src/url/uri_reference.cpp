#include "url/uri_reference.h"

#include <algorithm>

#include "text/ascii.h"

namespace velmora {
namespace {

constexpr bool IsUnreserved(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
constexpr bool IsSubDelim(char c) {
    return c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' ||
           c == '+' || c == ',' || c == ';' || c == '=';
}
constexpr bool IsSchemeChar(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// The characters a part may hold besides "%XX": each part of the grammar names its own.
enum class Part { kUserInfo, kRegName, kPath, kQueryOrFragment };

bool Allowed(Part part, char c) {
    if (IsUnreserved(c) || IsSubDelim(c)) return true;
    switch (part) {
        case Part::kUserInfo:
            return c == ':';
        case Part::kRegName:
            return false;
        case Part::kPath:
            return c == ':' || c == '@' || c == '/';
        case Part::kQueryOrFragment:
            return c == ':' || c == '@' || c == '/' || c == '?';
    }
    return false;
}

// Offset of the first character of text[begin, end) that `part` does not allow, or `end`.
std::size_t FirstBad(std::string_view text, std::size_t begin, std::size_t end, Part part) {
    for (std::size_t pos = begin; pos < end; ++pos) {
        if (text[pos] == '%') {
            if (end - pos < 3 || !IsAsciiHexDigit(text[pos + 1]) || !IsAsciiHexDigit(text[pos + 2]))
                return pos;
            pos += 2;
        } else if (!Allowed(part, text[pos])) {
            return pos;
        }
    }
    return end;
}

bool IsDecOctet(std::string_view s) {
    if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), IsAsciiDigit)) return false;
    if (s.size() > 1 && s[0] == '0') return false;
    int value = 0;
    for (const char c : s) value = value * 10 + (c - '0');
    return value <= 255;
}

bool IsIpv4(std::string_view s) {
    for (int octet = 0; octet < 4; ++octet) {
        const std::size_t dot = octet < 3 ? s.find('.') : s.size();
        if (dot == std::string_view::npos || !IsDecOctet(s.substr(0, dot))) return false;
        s.remove_prefix(std::min(dot + 1, s.size()));
    }
    return s.empty();
}

// Number of 16-bit pieces in "h16:h16:…" (an IPv4 ending counts two when allowed); -1 when
// the text is not that.
int Pieces(std::string_view s, bool ipv4_ending) {
    if (s.empty()) return 0;
    int pieces = 0;
    while (true) {
        const std::size_t colon = s.find(':');
        const std::string_view piece = s.substr(0, colon);
        if (colon == std::string_view::npos && ipv4_ending && IsIpv4(piece)) return pieces + 2;
        if (piece.empty() || piece.size() > 4 ||
            !std::all_of(piece.begin(), piece.end(), IsAsciiHexDigit)) {
            return -1;
        }
        ++pieces;
        if (colon == std::string_view::npos) return pieces;
        s.remove_prefix(colon + 1);
    }
}

bool IsIpv6(std::string_view s) {
    const std::size_t gap = s.find("::");
    if (gap == std::string_view::npos) return Pieces(s, true) == 8;
    if (s.find("::", gap + 1) != std::string_view::npos) return false;
    const int before = Pieces(s.substr(0, gap), false);
    const int after = Pieces(s.substr(gap + 2), true);
    return before >= 0 && after >= 0 && before + after <= 7;
}

bool IsIpvFuture(std::string_view s) {
    if (s.size() < 4 || (s[0] != 'v' && s[0] != 'V')) return false;
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == s.size()) return false;
    return std::all_of(s.begin() + 1, s.begin() + static_cast<std::ptrdiff_t>(dot),
                       IsAsciiHexDigit) &&
           std::all_of(s.begin() + static_cast<std::ptrdiff_t>(dot) + 1, s.end(),
                       [](char c) { return IsUnreserved(c) || IsSubDelim(c) || c == ':'; });
}

// Reads the authority in text[begin, end); returns the offset of its first fault, or `end`.
std::size_t ReadAuthority(std::string_view text, std::size_t begin, std::size_t end,
                          UriReference& uri) {
    std::size_t host_begin = begin;
    const std::size_t at = text.substr(0, end).find('@', begin);
    if (at != std::string_view::npos) {
        const std::size_t bad = FirstBad(text, begin, at, Part::kUserInfo);
        if (bad != at) return bad;
        host_begin = at + 1;
    }
    std::size_t host_end = host_begin;
    if (host_begin < end && text[host_begin] == '[') {
        const std::size_t close = text.substr(0, end).find(']', host_begin);
        if (close == std::string_view::npos) return host_begin;
        const std::string_view literal = text.substr(host_begin + 1, close - host_begin - 1);
        if (!IsIpv6(literal) && !IsIpvFuture(literal)) return host_begin;
        host_end = close + 1;
    } else {
        host_end = FirstBad(text, host_begin, end, Part::kRegName);
    }
    uri.host = text.substr(host_begin, host_end - host_begin);
    if (host_end == end) return end;
    if (text[host_end] != ':') return host_end;
    for (std::size_t pos = host_end + 1; pos < end; ++pos) {
        if (!IsAsciiDigit(text[pos])) return pos;
    }
    uri.port = text.substr(host_end + 1, end - host_end - 1);
    return end;
}

}  // namespace

UriReference ReadUriReference(std::string_view text) {
    UriReference uri;
    const auto fail = [&](std::size_t offset) {
        uri.error_offset = offset;
        return uri;
    };
    std::size_t pos = 0;
    if (!text.empty() && IsAsciiAlpha(text[0])) {
        const auto end = std::find_if_not(text.begin() + 1, text.end(), IsSchemeChar);
        if (end != text.end() && *end == ':') {
            pos = static_cast<std::size_t>(end - text.begin());
            uri.scheme = text.substr(0, pos);
            ++pos;
        }
    }
    if (text.substr(pos, 2) == "//") {
        uri.has_authority = true;
        pos += 2;
        const std::size_t end = std::min(text.find_first_of("/?#", pos), text.size());
        const std::size_t fault = ReadAuthority(text, pos, end, uri);
        if (fault != end) return fail(fault);
        pos = end;
    }
    const std::size_t path_end = std::min(text.find_first_of("?#", pos), text.size());
    std::size_t bad = FirstBad(text, pos, path_end, Part::kPath);
    if (uri.scheme.empty() && !uri.has_authority) {
        // A relative path's first name cannot hold ":": it would read as a scheme.
        const std::size_t first_name_end = std::min(text.find('/', pos), path_end);
        bad = std::min(bad, std::min(text.substr(0, first_name_end).find(':', pos), path_end));
    }
    if (bad != path_end) return fail(bad);
    pos = path_end;
    if (pos < text.size() && text[pos] == '?') {
        uri.has_query = true;
        const std::size_t end = std::min(text.find('#', pos), text.size());
        bad = FirstBad(text, pos + 1, end, Part::kQueryOrFragment);
        if (bad != end) return fail(bad);
        pos = end;
    }
    if (pos < text.size()) {  // "#"
        uri.has_fragment = true;
        bad = FirstBad(text, pos + 1, text.size(), Part::kQueryOrFragment);
        if (bad != text.size()) return fail(bad);
    }
    uri.valid = true;
    return uri;
}

}  // namespace velmora
