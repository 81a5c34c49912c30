#include "url/url_encoding.h"

#include <array>
#include <cstddef>
#include <optional>

#include "text/text.h"
#include "url/host_name.h"

namespace velmora {
namespace {

// Bytes that RFC 3986 lets stand unescaped inside a path segment: unreserved
// (ALPHA DIGIT - . _ ~), sub-delims (! $ & ' ( ) * + , ; =), ":" and "@".
constexpr std::array<bool, 256> MakeSegmentTable() {
    std::array<bool, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=:@")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

constexpr std::array<bool, 256> kSegmentByte = MakeSegmentTable();

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends the non-ASCII character at `pos`: a valid UTF-8 sequence as it stands or as %XX
// bytes, a byte that starts none as %XX. Returns the bytes used.
std::size_t AppendNonAscii(std::string& out, std::string_view text, std::size_t pos,
                           NonAscii non_ascii) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        AppendEscaped(out, static_cast<unsigned char>(text[pos]));
        return 1;
    }
    if (non_ascii == NonAscii::kKeep) {
        out.append(text.substr(pos, length));
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            AppendEscaped(out, static_cast<unsigned char>(text[pos + i]));
        }
    }
    return length;
}

}  // namespace

void AppendPathSegments(std::string& out, std::string_view relative_path, char separator,
                        NonAscii non_ascii) {
    std::size_t pos = 0;
    while (pos < relative_path.size()) {
        // Most names are plain letters and digits: copy such a run in one piece.
        std::size_t run = pos;
        while (run < relative_path.size() &&
               kSegmentByte[static_cast<unsigned char>(relative_path[run])]) {
            ++run;
        }
        if (run != pos) {
            out.append(relative_path.substr(pos, run - pos));
            pos = run;
            continue;
        }
        const auto byte = static_cast<unsigned char>(relative_path[pos]);
        // "/" separates folders on every system, the platform's own separator too.
        if (relative_path[pos] == separator || relative_path[pos] == '/') {
            out.push_back('/');
            ++pos;
        } else if (byte >= 0x80) {
            pos += AppendNonAscii(out, relative_path, pos, non_ascii);
        } else {
            AppendEscaped(out, byte);
            ++pos;
        }
    }
}

void AppendSiteUrlText(std::string& out, std::string_view text, NonAscii non_ascii) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) {
            pos += AppendNonAscii(out, text, pos, non_ascii);
            continue;
        }
        const bool control = byte < 0x20 || byte == 0x7F;
        const bool space = byte == ' ' && non_ascii == NonAscii::kEncode;
        if (control || space) {
            AppendEscaped(out, byte);
        } else {
            out.push_back(static_cast<char>(byte));
        }
        ++pos;
    }
}

std::string EncodeSiteUrl(std::string_view site_url, NonAscii non_ascii) {
    std::string out;
    out.reserve(site_url.size());
    if (non_ascii == NonAscii::kEncode) {
        // %XX in a host names no host: DNS knows an international name by its Punycode form.
        const HostSpan span = FindUrlHost(site_url);
        const std::string_view host = site_url.substr(span.begin, span.end - span.begin);
        if (IsInternationalHost(host)) {
            if (const std::optional<std::string> ascii = HostToAscii(host)) {
                AppendSiteUrlText(out, site_url.substr(0, span.begin), non_ascii);
                out += *ascii;
                AppendSiteUrlText(out, site_url.substr(span.end), non_ascii);
                return out;
            }
        }
    }
    AppendSiteUrlText(out, site_url, non_ascii);
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool escape = text[pos] == '%' && pos + 2 < text.size();
        const int high = escape ? HexValue(text[pos + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[pos + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            pos += 2;
        } else {
            out.push_back(text[pos]);
        }
    }
    return out;
}

}  // namespace velmora
