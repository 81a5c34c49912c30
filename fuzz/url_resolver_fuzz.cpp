// Feeds arbitrary bytes to the link resolver and the host parser: the first line is the base
// URL (and, alone, a host), the rest a link as a page writes it. Whatever the input, nothing
// may read outside it, and what comes back must be a URL a list can hold: http or https, only
// printable ASCII (hosts in Punycode, the rest percent-encoded), and stable when read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/url_host.h"
#include "url/url_resolver.h"

namespace {

bool PrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F;
    });
}

bool WebUrl(std::string_view url) {
    return url.substr(0, 7) == "http://" || url.substr(0, 8) == "https://";
}

void CheckResolved(const std::string& url) {
    if (!WebUrl(url) || !PrintableAscii(url)) __builtin_trap();
    // A resolved URL is absolute: resolving it again, against itself, changes nothing.
    if (velmora::ResolveUrl(url, url) != url) __builtin_trap();
    const std::optional<std::string> comparable = velmora::ComparableUrl(url);
    if (!comparable || velmora::ComparableUrl(*comparable) != comparable) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string_view base = input.substr(0, line_end);
    const std::string_view href =
        line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

    if (const std::optional<std::string> host = velmora::ParseUrlHost(base)) {
        if (host->empty() || !PrintableAscii(*host)) __builtin_trap();
        if (velmora::ParseUrlHost(*host) != host) __builtin_trap();
    }
    if (const std::optional<std::string> url = velmora::ResolveUrl(href, base)) {
        CheckResolved(*url);
    }
    velmora::ComparableUrl(href);
    return 0;
}
