#include "url/site_file.h"

#include <cstddef>
#include <utility>

#include "url/url_encoding.h"
#include "url/url_resolver.h"

#if defined(_WIN32)
#include "platform/windows_path.h"
#endif

namespace velmora {
namespace {

// A comparable URL taken apart: "scheme://host:port" without any userinfo (the server is the
// same whoever logs in), and the path with its query.
struct SplitUrl {
    std::string origin;
    std::string_view path_and_query;
};

std::optional<SplitUrl> SplitComparable(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const std::size_t authority_start = scheme_end + 3;
    // ComparableUrl always writes a path after the host, at least "/".
    const std::size_t path_start = url.find('/', authority_start);
    if (path_start == std::string_view::npos) return std::nullopt;
    std::string_view authority = url.substr(authority_start, path_start - authority_start);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    SplitUrl split;
    split.origin = std::string(url.substr(0, authority_start));
    split.origin += authority;
    split.path_and_query = url.substr(path_start);
    return split;
}

// Whether a decoded name can be one file's or folder's name below the folder, and nothing that
// leads elsewhere: no separator of any system, no NUL (which ends a name for the system), no
// name of the folder itself or its parent.
bool IsSafeName(std::string_view name) {
    if (name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
#if defined(_WIN32)
    // A drive ("c:"), a stream ("a:b") or a device ("con") is no file of the folder.
    if (windows_path::CheckFileName(name)) return false;
#endif
    return true;
}

// `path` (comparable, below the site's path) as decoded names joined by "/"; false when a name
// is not safe. A final "/" is kept: it makes the URL a folder's.
bool DecodePath(std::string_view path, std::string& decoded) {
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (!segment.empty()) {
            const std::string name = PercentDecode(segment);
            if (!IsSafeName(name)) return false;
            decoded += name;
            if (slash != std::string_view::npos) decoded += '/';
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

}  // namespace

SiteFileMap::SiteFileMap(std::string origin, std::string path, SiteFileRules rules)
    : origin_(std::move(origin)), path_(std::move(path)), rules_(std::move(rules)) {}

std::optional<SiteFileMap> SiteFileMap::ForSite(std::string_view site_url, SiteFileRules rules) {
    const std::optional<std::string> comparable =
        ComparableUrl(site_url.substr(0, site_url.find('#')));
    if (!comparable) return std::nullopt;
    std::optional<SplitUrl> split = SplitComparable(*comparable);
    if (!split) return std::nullopt;
    std::string path(split->path_and_query.substr(0, split->path_and_query.find('?')));
    if (!path.ends_with('/')) path += '/';
    return SiteFileMap(std::move(split->origin), std::move(path), std::move(rules));
}

SiteTarget SiteFileMap::Find(std::string_view url) const {
    SiteTarget target;
    const std::size_t hash = url.find('#');
    if (hash != std::string_view::npos) target.fragment = PercentDecode(url.substr(hash + 1));
    const std::optional<std::string> comparable = ComparableUrl(url.substr(0, hash));
    if (!comparable) return target;
    const std::optional<SplitUrl> split = SplitComparable(*comparable);
    if (!split || split->origin != origin_) return target;
    std::string_view path = split->path_and_query;
    if (const std::size_t question = path.find('?'); question != std::string_view::npos) {
        target.query = std::string(path.substr(question + 1));
        path = path.substr(0, question);
    }
    // The site's path without its "/" is the same folder: the server redirects it there.
    const std::string_view site_folder = std::string_view(path_).substr(0, path_.size() - 1);
    if (path == site_folder) {
        path = {};
    } else if (path.starts_with(path_)) {
        path.remove_prefix(path_.size());
    } else {
        return target;
    }
    target.on_site = true;
    if (DecodePath(path, target.path)) {
        AddCandidates(target.path, target);
    } else {
        target.path.clear();
    }
    return target;
}

void SiteFileMap::AddCandidates(std::string_view path, SiteTarget& target) const {
    const bool folder = path.empty() || path.ends_with('/');
    const std::string_view name = folder && !path.empty() ? path.substr(0, path.size() - 1) : path;
    const auto add_clean = [&] {
        if (!rules_.clean_urls || name.empty()) return;
        for (const std::string& extension : rules_.page_extensions) {
            target.candidates.push_back(std::string(name) + "." + extension);
        }
    };
    if (!folder) {
        target.candidates.emplace_back(name);
        add_clean();
    }
    const std::string prefix = name.empty() ? std::string() : std::string(name) + "/";
    for (const std::string& index : rules_.index_names) target.candidates.push_back(prefix + index);
    if (folder) add_clean();
}

}  // namespace velmora
