#include "url/url_resolver.h"

#include <algorithm>
#include <vector>

#include "text/ascii.h"
#include "text/text.h"
#include "url/url_host.h"

namespace velmora {
namespace {

// The parts of an http or https URL, each already in its serialized form.
struct Url {
    std::string scheme;
    std::string userinfo;  // "user", "user:password" or empty
    std::string host;
    std::string port;  // empty for the scheme's default
    std::vector<std::string> path;
    std::optional<std::string> query;
};

constexpr bool IsSlash(char c) { return c == '/' || c == '\\'; }

// The URL Standard's percent-encode sets for http and https, beyond the C0 controls and bytes
// above 0x7E that every set holds. The query's is the one for special schemes, with "'".
enum class EncodeSet { kQuery, kPath, kUserinfo };

bool NeedsEncoding(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    constexpr std::string_view kEvery = " \"#<>";
    constexpr std::string_view kPathExtra = "?^`{}";
    constexpr std::string_view kUserinfoExtra = "?^`{}/:;=@[\\]|";
    const char ch = static_cast<char>(c);
    if (kEvery.find(ch) != std::string_view::npos) return true;
    switch (set) {
        case EncodeSet::kQuery:
            return ch == '\'';
        case EncodeSet::kPath:
            return kPathExtra.find(ch) != std::string_view::npos;
        case EncodeSet::kUserinfo:
            return kUserinfoExtra.find(ch) != std::string_view::npos;
    }
    return false;
}

void AppendEncoded(std::string& out, std::string_view text, EncodeSet set) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEncoding(byte, set)) {
            AppendPercentEscape(out, byte);
        } else {
            out += c;
        }
    }
}

std::string Encoded(std::string_view text, EncodeSet set) {
    std::string out;
    AppendEncoded(out, text, set);
    return out;
}

// What a browser drops before parsing: C0 controls and spaces at either end, tabs and newlines
// anywhere.
std::string Prepare(std::string_view text) {
    const std::string trimmed = Trim(text);
    std::string out;
    out.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

// The lower-cased scheme before the first ":", and the rest; no scheme for a relative reference.
std::optional<std::string> ReadScheme(std::string_view& input) {
    if (input.empty() || !IsAsciiAlpha(input[0])) return std::nullopt;
    for (std::size_t i = 1; i < input.size(); ++i) {
        const char c = input[i];
        if (c == ':') {
            std::string scheme = LowerAscii(input.substr(0, i));
            input.remove_prefix(i + 1);
            return scheme;
        }
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') break;
    }
    return std::nullopt;
}

bool IsSingleDot(std::string_view segment) {
    return segment == "." || EqualsIgnoreAsciiCase(segment, "%2e");
}

bool IsDoubleDot(std::string_view segment) {
    return segment == ".." || EqualsIgnoreAsciiCase(segment, ".%2e") ||
           EqualsIgnoreAsciiCase(segment, "%2e.") || EqualsIgnoreAsciiCase(segment, "%2e%2e");
}

// The path (up to "?" or "#") appended segment by segment to `path`, "." and ".." applied.
void ParsePath(std::string_view input, std::vector<std::string>& path) {
    while (true) {
        const auto slash = std::find_if(input.begin(), input.end(), IsSlash);
        const auto length = static_cast<std::size_t>(slash - input.begin());
        const std::string_view segment = input.substr(0, length);
        const bool last = slash == input.end();
        if (IsDoubleDot(segment)) {
            if (!path.empty()) path.pop_back();
            if (last) path.emplace_back();
        } else if (IsSingleDot(segment)) {
            if (last) path.emplace_back();
        } else {
            path.push_back(Encoded(segment, EncodeSet::kPath));
        }
        if (last) return;
        input.remove_prefix(length + 1);
    }
}

// Splits "?query#fragment" off the end of `input`; the fragment is dropped.
std::optional<std::string> TakeQuery(std::string_view& input) {
    input = input.substr(0, input.find('#'));
    const std::size_t question = input.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string query = Encoded(input.substr(question + 1), EncodeSet::kQuery);
    input = input.substr(0, question);
    return query;
}

// "userinfo@host:port" into `url`; false when the host or the port is not valid.
bool ParseAuthority(std::string_view authority, Url& url) {
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        const std::size_t colon = userinfo.find(':');
        const std::string username = Encoded(userinfo.substr(0, colon), EncodeSet::kUserinfo);
        const std::string password =
            colon == std::string_view::npos
                ? std::string()
                : Encoded(userinfo.substr(colon + 1), EncodeSet::kUserinfo);
        url.userinfo = password.empty() ? username : username + ":" + password;
        authority.remove_prefix(at + 1);
    }
    // The port's ":" is the first one outside brackets.
    std::size_t colon = std::string_view::npos;
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size() && colon == std::string_view::npos; ++i) {
        if (authority[i] == '[') in_brackets = true;
        if (authority[i] == ']') in_brackets = false;
        if (authority[i] == ':' && !in_brackets) colon = i;
    }
    const std::optional<std::string> host = ParseUrlHost(authority.substr(0, colon));
    if (!host || host->empty()) return false;
    url.host = *host;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = authority.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), IsAsciiDigit)) return false;
    const std::size_t digits = port.find_first_not_of('0');
    if (digits == std::string_view::npos) {
        // Built, not assigned from a literal: GCC 12 at -O3 warns wrongly about that copy.
        url.port = std::string(port.empty() ? 0 : 1, '0');
        return true;
    }
    if (port.size() - digits > 5 || std::stoul(std::string(port.substr(digits))) > 65535) {
        return false;
    }
    url.port = port.substr(digits);
    if ((url.scheme == "http" && url.port == "80") ||
        (url.scheme == "https" && url.port == "443")) {
        url.port.clear();
    }
    return true;
}

// After "//" (any number of "/" or "\"): the authority, then the path.
std::optional<Url> ParseFromAuthority(std::string scheme, std::string_view input) {
    Url url;
    url.scheme = std::move(scheme);
    input.remove_prefix(std::min(input.size(), input.find_first_not_of("/\\")));
    url.query = TakeQuery(input);
    const auto authority_end = std::find_if(input.begin(), input.end(), IsSlash);
    const auto authority_length = static_cast<std::size_t>(authority_end - input.begin());
    if (!ParseAuthority(input.substr(0, authority_length), url)) return std::nullopt;
    input.remove_prefix(authority_length);
    if (!input.empty()) input.remove_prefix(1);  // the path's leading "/"
    ParsePath(input, url.path);
    return url;
}

// `input` read against `base`: what the reference leaves out comes from the base.
std::optional<Url> ParseRelative(std::string_view input, const Url& base) {
    if (input.size() >= 2 && IsSlash(input[0]) && IsSlash(input[1])) {
        return ParseFromAuthority(base.scheme, input);
    }
    Url url = base;
    if (input.empty() || input[0] == '#') return url;
    url.query = TakeQuery(input);
    if (input.empty()) return url;  // only a query: the base's path stays
    if (IsSlash(input[0])) {
        url.path.clear();
        input.remove_prefix(1);
    } else if (!url.path.empty()) {
        url.path.pop_back();
    }
    ParsePath(input, url.path);
    return url;
}

std::optional<Url> Parse(std::string_view text, const Url* base) {
    const std::string prepared = Prepare(text);
    std::string_view input = prepared;
    const std::optional<std::string> scheme = ReadScheme(input);
    if (!scheme) {
        if (base == nullptr) return std::nullopt;
        return ParseRelative(input, *base);
    }
    if (*scheme != "http" && *scheme != "https") return std::nullopt;
    // "http:page.htm" on an http page is relative to it; on any other page it names a host.
    if (base != nullptr && base->scheme == *scheme) return ParseRelative(input, *base);
    return ParseFromAuthority(*scheme, input);
}

std::string Serialize(const Url& url) {
    std::string out = url.scheme + "://";
    if (!url.userinfo.empty()) out += url.userinfo + "@";
    out += url.host;
    if (!url.port.empty()) out += ":" + url.port;
    for (const std::string& segment : url.path) out += "/" + segment;
    if (url.query) out += "?" + *url.query;
    return out;
}

bool IsUnreserved(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// A hex digit put after a stray "%" or "%" and a digit would make an escape the URL did not
// hold ("%%44c" would read "%Dc"): the comparable form would then change when made again.
bool CompletesEscape(std::string_view out, char decoded) {
    if (HexValue(decoded) < 0 || out.empty()) return false;
    if (out.back() == '%') return true;
    return out.size() >= 2 && out[out.size() - 2] == '%' && HexValue(out.back()) >= 0;
}

// Escapes written one way each: unreserved characters decoded (unless that would make a new
// escape), the others in upper-case hex.
std::string NormalizeEscapes(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const int high = i + 2 < url.size() ? HexValue(url[i + 1]) : -1;
        const int low = i + 2 < url.size() ? HexValue(url[i + 2]) : -1;
        if (url[i] != '%' || high < 0 || low < 0) {
            out += url[i];
            continue;
        }
        const auto decoded = static_cast<char>(high << 4 | low);
        if (IsUnreserved(decoded) && !CompletesEscape(out, decoded)) {
            out += decoded;
        } else {
            AppendPercentEscape(out, static_cast<unsigned char>(decoded));
        }
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> ResolveUrl(std::string_view href, std::string_view base) {
    const std::optional<Url> base_url = Parse(base, nullptr);
    if (!base_url) return std::nullopt;
    const std::optional<Url> url = Parse(href, &*base_url);
    if (!url) return std::nullopt;
    return Serialize(*url);
}

std::optional<std::string> ComparableUrl(std::string_view url) {
    const std::optional<Url> parsed = Parse(url, nullptr);
    if (!parsed) return std::nullopt;
    return NormalizeEscapes(Serialize(*parsed));
}

}  // namespace velmora
