#include "url/url_host.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "text/ascii.h"
#include "text/text.h"
#include "url/host_name.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

// One IPv4 part: decimal, octal after "0", hex after "0x"; nullopt when it is none of these.
std::optional<std::uint64_t> ParseIpv4Number(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char c : part) {
        const int digit = HexValue(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFULL) value = 0x100000000ULL;  // too big either way; no overflow
    }
    return value;
}

std::vector<std::string_view> SplitOnDots(std::string_view host) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dot = host.find('.');
        parts.push_back(host.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        host.remove_prefix(dot + 1);
    }
}

// Whether the host is to be read as an IPv4 address: its last label is a number.
bool EndsInNumber(std::string_view host) {
    std::vector<std::string_view> parts = SplitOnDots(host);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), IsAsciiDigit)) return true;
    return ParseIpv4Number(last).has_value();
}

std::optional<std::string> ParseIpv4(std::string_view host) {
    std::vector<std::string_view> parts = SplitOnDots(host);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<std::uint64_t> number = ParseIpv4Number(parts[i]);
        if (!number) return std::nullopt;
        const bool last = i + 1 == parts.size();
        // The last part fills every byte the others left.
        const std::uint64_t limit = last ? 1ULL << (8 * (5 - parts.size())) : 256;
        if (*number >= limit) return std::nullopt;
        address = last ? (address << (8 * (5 - parts.size()))) + *number : address << 8 | *number;
    }
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift > 0) out += '.';
    }
    return out;
}

using Ipv6Pieces = std::array<std::uint16_t, 8>;

// The dotted IPv4 tail of an IPv6 address ("::ffff:1.2.3.4"), into pieces[index] and the next.
bool ParseIpv6Ipv4Tail(std::string_view text, Ipv6Pieces& pieces, std::size_t index) {
    if (index > 6) return false;
    const std::vector<std::string_view> numbers = SplitOnDots(text);
    if (numbers.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view number = numbers[i];
        if (number.empty() || number.size() > 3 || (number.size() > 1 && number[0] == '0') ||
            !std::all_of(number.begin(), number.end(), IsAsciiDigit)) {
            return false;
        }
        const int value = std::stoi(std::string(number));
        if (value > 255) return false;
        const std::size_t piece = index + i / 2;
        pieces[piece] = static_cast<std::uint16_t>(pieces[piece] << 8 | value);
    }
    return true;
}

std::optional<Ipv6Pieces> ParseIpv6(std::string_view text) {
    Ipv6Pieces pieces{};
    std::size_t index = 0;
    std::optional<std::size_t> compress;
    std::size_t pos = 0;
    if (text.substr(0, 2) == "::") {
        pos = 2;
        compress = 0;
    } else if (!text.empty() && text[0] == ':') {
        return std::nullopt;
    }
    while (pos < text.size()) {
        if (index == 8) return std::nullopt;
        if (text[pos] == ':') {
            if (compress) return std::nullopt;
            compress = index;
            ++pos;
            continue;
        }
        std::uint16_t value = 0;
        std::size_t length = 0;
        while (length < 4 && pos + length < text.size() && HexValue(text[pos + length]) >= 0) {
            value = static_cast<std::uint16_t>(value << 4 | HexValue(text[pos + length]));
            ++length;
        }
        if (pos + length < text.size() && text[pos + length] == '.') {
            if (length == 0 || !ParseIpv6Ipv4Tail(text.substr(pos), pieces, index)) {
                return std::nullopt;
            }
            index += 2;
            pos = text.size();
            break;
        }
        pos += length;
        if (pos < text.size()) {
            if (text[pos] != ':' || pos + 1 == text.size()) return std::nullopt;
            ++pos;
        }
        if (length == 0) return std::nullopt;
        pieces[index++] = value;
    }
    if (compress && index == 8) return std::nullopt;  // "::" stands for one zero at least
    if (compress) {
        // The pieces after "::" move to the end; zeros fill the gap.
        std::rotate(pieces.begin() + static_cast<std::ptrdiff_t>(*compress),
                    pieces.begin() + static_cast<std::ptrdiff_t>(index), pieces.end());
    } else if (index != 8) {
        return std::nullopt;
    }
    return pieces;
}

std::string SerializeIpv6(const Ipv6Pieces& pieces) {
    // The first longest run of two or more zero pieces becomes "::".
    std::size_t best_begin = 8;
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t end = i;
        while (end < 8 && pieces[end] == 0) ++end;
        if (end - i > best_length) {
            best_begin = i;
            best_length = end - i;
        }
        i = end == i ? i + 1 : end;
    }
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == best_begin) {
            out += i == 0 ? "::" : ":";
            i += best_length - 1;
            continue;
        }
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (pieces[i] >> shift) & 0xF;
            if (digit != 0 || started || shift == 0) {
                out += kLowerHexDigits[digit];
                started = true;
            }
        }
        if (i < 7) out += ':';
    }
    return out + "]";
}

bool IsForbiddenDomainByte(unsigned char c) {
    constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
    return c <= 0x20 || c == 0x7F ||
           kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// A domain: ASCII labels lower-cased as they are (browsers take "_" and the like), labels with
// letters outside ASCII through IDNA.
std::optional<std::string> ParseDomain(std::string_view domain) {
    std::string ascii;
    bool first = true;
    for (const std::string_view label : SplitOnDots(domain)) {
        if (!first) ascii += '.';
        first = false;
        if (IsInternationalHost(label)) {
            const std::optional<std::string> converted = HostToAscii(label);
            if (!converted) return std::nullopt;
            ascii += *converted;
        } else {
            ascii += LowerAscii(label);
        }
    }
    if (ascii.empty() || std::any_of(ascii.begin(), ascii.end(), [](char c) {
            return IsForbiddenDomainByte(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    if (EndsInNumber(ascii)) return ParseIpv4(ascii);
    return ascii;
}

}  // namespace

std::optional<std::string> ParseUrlHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        if (host.size() < 2 || host.back() != ']') return std::nullopt;
        const std::optional<Ipv6Pieces> pieces = ParseIpv6(host.substr(1, host.size() - 2));
        if (!pieces) return std::nullopt;
        return SerializeIpv6(*pieces);
    }
    return ParseDomain(PercentDecode(host));
}

}  // namespace velmora
