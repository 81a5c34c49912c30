#include "url/host_name.h"

#include <algorithm>
#include <initializer_list>

#include "platform/idna.h"
#include "text/ascii.h"
#include "text/text.h"

namespace velmora {
namespace {

constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxName = 253;  // without the trailing dot of a fully qualified name

constexpr bool IsLetterDigitHyphen(char c) { return IsAsciiAlnum(c) || c == '-'; }
constexpr bool IsSchemeChar(char c) { return IsLetterDigitHyphen(c) || c == '+' || c == '.'; }

// Bytes of the label separator at text[pos]: "." or one of the full stops UTS #46 maps to it
// (ideographic, full-width, half-width ideographic); 0 when there is none.
std::size_t LabelSeparatorLength(std::string_view text, std::size_t pos) {
    if (text[pos] == '.') return 1;
    for (const std::string_view stop : {"\u3002", "\uFF0E", "\uFF61"}) {
        if (text.substr(pos, stop.size()) == stop) return stop.size();
    }
    return 0;
}

// What the IDNA libraries may be given: valid UTF-8 whose ASCII is that of host names (STD3:
// letters, digits and "-", never at either end of a label). Checked here rather than by the
// libraries' own STD3 options, which each handle differently.
bool IsHostNameInput(std::string_view host) {
    bool label_start = true;
    bool after_hyphen = false;
    for (std::size_t pos = 0; pos < host.size();) {
        if (const std::size_t separator = LabelSeparatorLength(host, pos)) {
            if (after_hyphen) return false;
            label_start = true;
            pos += separator;
            continue;
        }
        const char c = host[pos];
        std::size_t length = 1;
        if (static_cast<unsigned char>(c) < 0x80) {
            if (!IsLetterDigitHyphen(c) || (c == '-' && label_start)) return false;
        } else {
            length = Utf8SequenceLength(host, pos);
            if (length == 0) return false;
        }
        after_hyphen = c == '-';
        label_start = false;
        pos += length;
    }
    return !host.empty() && !after_hyphen;
}

// Whether `name` is an ASCII host name DNS can look up. Some IDNA implementations map a
// character outside ASCII to a space, "/" or "_" (Wine's does) and keep it: refused here.
bool IsDnsName(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty() || name.size() > kMaxName) return false;
    while (true) {
        const std::size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        if (label.empty() || label.size() > kMaxLabel || label.front() == '-' ||
            label.back() == '-' || !std::all_of(label.begin(), label.end(), IsLetterDigitHyphen)) {
            return false;
        }
        if (dot == std::string_view::npos) return true;
        name.remove_prefix(dot + 1);
    }
}

}  // namespace

HostSpan FindUrlHost(std::string_view url) {
    // Bytes of UTF-8 sequences are all above 0x7F, so the ASCII delimiters are found bytewise.
    std::size_t pos = 0;
    if (!url.empty() && IsAsciiAlpha(url[0])) {
        const auto scheme_end = std::find_if_not(url.begin() + 1, url.end(), IsSchemeChar);
        if (scheme_end != url.end() && *scheme_end == ':') {
            pos = static_cast<std::size_t>(scheme_end - url.begin()) + 1;
        }
    }
    if (url.substr(pos, 2) != "//") return {};
    const std::size_t authority_begin = pos + 2;
    const std::size_t authority_end =
        std::min(url.find_first_of("/?#", authority_begin), url.size());
    const std::string_view authority = url.substr(0, authority_end);
    // The last "@": userinfo may not hold one unescaped, and a browser takes what follows the
    // last as the host.
    const std::size_t at = authority.rfind('@');
    const std::size_t begin =
        at != std::string_view::npos && at >= authority_begin ? at + 1 : authority_begin;
    std::size_t end = authority_end;
    if (begin < authority_end && url[begin] == '[') {
        const std::size_t close = authority.find(']', begin);
        if (close != std::string_view::npos) end = close + 1;
    } else {
        end = std::min(authority.find(':', begin), authority_end);
    }
    return {begin, end};
}

bool IsInternationalHost(std::string_view host) {
    if (host.empty() || host.front() == '[') return false;
    return std::any_of(host.begin(), host.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::optional<std::string> HostToAscii(std::string_view utf8_host) {
    if (!IsHostNameInput(utf8_host)) return std::nullopt;
    std::optional<std::string> ascii = platform::IdnaToAscii(utf8_host);
    if (!ascii || !IsDnsName(*ascii)) return std::nullopt;
    return ascii;
}

}  // namespace velmora
