#include "url/url_encoding.h"

#include <array>
#include <cstddef>
#include <optional>

#include "text/ascii.h"
#include "text/text.h"
#include "url/host_name.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bytes copied as they stand within a relative path: those of a segment and "/", which
// separates folders on every system.
constexpr std::array<bool, 256> MakePathRunTable() {
    std::array<bool, 256> table = MakeSegmentTable();
    table['/'] = true;
    return table;
}

constexpr std::array<bool, 256> kPathRunByte = MakePathRunTable();

// Appends the non-ASCII character at `pos`: a valid UTF-8 sequence as it stands or as %XX
// bytes, a byte that starts none as %XX. Returns the bytes used.
std::size_t AppendNonAscii(std::string& out, std::string_view text, std::size_t pos,
                           NonAscii non_ascii) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        AppendPercentEscape(out, static_cast<unsigned char>(text[pos]));
        return 1;
    }
    if (non_ascii == NonAscii::kKeep) {
        out.append(text.substr(pos, length));
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            AppendPercentEscape(out, static_cast<unsigned char>(text[pos + i]));
        }
    }
    return length;
}

#if defined(__SSE2__)
// The lanes of `bytes` that are ASCII letters, digits, "-", ".", "/", "_" or "~", as a bit mask.
int PlainLanes(__m128i bytes) {
    const auto in_range = [](__m128i value, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(value, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(value, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    // Setting 0x20 folds the capitals onto the small letters, and moves no other byte into
    // a..z; bytes from 0x80 are negative here and fall outside every range.
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    __m128i plain = in_range(folded, 'a', 'z');
    plain = _mm_or_si128(plain, in_range(bytes, '-', '9'));  // "-./" and the digits
    plain = _mm_or_si128(plain, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
    plain = _mm_or_si128(plain, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('~')));
    return _mm_movemask_epi8(plain);
}
#endif

// Skips 16 bytes at a time while all are plain, so long paths cost a few steps each.
std::size_t SkipPlainBlocks(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
    while (pos + 16 <= text.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        if (PlainLanes(block) != 0xFFFF) return pos;
        pos += 16;
    }
    // The rest, shorter than a block: the last 16 bytes, those before `pos` checked again.
    if (pos < text.size() && text.size() >= 16) {
        const std::size_t start = text.size() - 16;
        const __m128i block =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + start));
        const int wanted = (0xFFFF << (pos - start)) & 0xFFFF;
        if ((PlainLanes(block) & wanted) == wanted) return text.size();
    }
#endif
    return pos;
}

// The end of the bytes from `pos` on that `relative_path` keeps as they stand: segment bytes,
// "/", and valid UTF-8 with NonAscii::kKeep.
std::size_t EndOfPlainRun(std::string_view relative_path, std::size_t pos, NonAscii non_ascii) {
    pos = SkipPlainBlocks(relative_path, pos);
    while (pos < relative_path.size()) {
        const auto byte = static_cast<unsigned char>(relative_path[pos]);
        if (kPathRunByte[byte]) {
            ++pos;
            continue;
        }
        if (byte < 0x80 || non_ascii != NonAscii::kKeep) break;
        const std::size_t length = Utf8SequenceLength(relative_path, pos);
        if (length == 0) break;
        pos += length;
    }
    return pos;
}

}  // namespace

void AppendPathSegments(std::string& out, std::string_view relative_path, char separator,
                        NonAscii non_ascii) {
    std::size_t pos = 0;
    while (pos < relative_path.size()) {
        // Most paths are plain letters, digits and separators: copy such a run in one piece.
        const std::size_t run = EndOfPlainRun(relative_path, pos, non_ascii);
        if (run != pos) {
            out.append(relative_path.substr(pos, run - pos));
            pos = run;
            continue;
        }
        const auto byte = static_cast<unsigned char>(relative_path[pos]);
        if (relative_path[pos] == separator) {
            out.push_back('/');
            ++pos;
        } else if (byte >= 0x80) {
            pos += AppendNonAscii(out, relative_path, pos, non_ascii);
        } else {
            AppendPercentEscape(out, byte);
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
            AppendPercentEscape(out, byte);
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
