// Feeds arbitrary bytes to the URL-to-file mapping: the first line is the site URL, the rest a
// URL a page links to. Whatever the input, nothing may read outside it, the site's own URL is on
// the site, and no file named may lead outside the folder: every candidate is names joined by
// "/", none of them empty, ".", ".." or holding a "\" or NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/site_file.h"

namespace {

bool IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        if (name.find('\\') != std::string_view::npos) return false;
        if (name.find('\0') != std::string_view::npos) return false;
        start = slash + 1;
    }
    return true;
}

void Check(const velmora::SiteFileMap& map, std::string_view url) {
    const velmora::SiteTarget target = map.Find(url);
    if (!target.on_site && (!target.candidates.empty() || !target.path.empty())) __builtin_trap();
    for (const std::string& candidate : target.candidates) {
        if (!IsSafePath(candidate)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string_view site = input.substr(0, line_end);
    const std::string_view url =
        line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
    for (const bool clean_urls : {false, true}) {
        velmora::SiteFileRules rules;
        rules.clean_urls = clean_urls;
        const std::optional<velmora::SiteFileMap> map = velmora::SiteFileMap::ForSite(site, rules);
        if (!map) continue;
        if (!map->Find(site).on_site) __builtin_trap();
        Check(*map, url);
    }
    return 0;
}
