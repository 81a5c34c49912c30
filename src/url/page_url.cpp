#include "url/page_url.h"

#include <utility>

#include "platform/paths.h"
#include "text/text.h"

namespace velmora {
namespace {

constexpr char kSeparator = platform::kPathSeparator;

}  // namespace

std::string_view BelowFolder(std::string_view folder, std::string_view path) {
    if (path.substr(0, folder.size()) == folder) path.remove_prefix(folder.size());
    return path;
}

PageUrlRule::PageUrlRule(std::string site_url, PageUrlStyle style)
    : site_url_(std::move(site_url)), style_(std::move(style)) {}

bool PageUrlRule::Write(std::string& url, std::string_view relative_path,
                        std::size_t extension_size) const {
    url = site_url_;
    return AppendWritten(url, relative_path, extension_size);
}

bool PageUrlRule::AppendWritten(std::string& url, std::string_view relative_path,
                                std::size_t extension_size) const {
    const std::string_view path = WithoutIndexName(relative_path);
    if (path.size() == relative_path.size()) {
        AppendOwn(url, path, extension_size);
        return false;
    }
    AppendPathSegments(url, path, kSeparator, style_.non_ascii);
    return true;
}

std::string PageUrlRule::OwnUrl(std::string_view relative_path, std::size_t extension_size) const {
    std::string url = site_url_;
    AppendOwn(url, relative_path, extension_size);
    return url;
}

std::string PageUrlRule::FileUrl(std::string_view relative_path) const {
    std::string url = site_url_;
    AppendPathSegments(url, relative_path, kSeparator, style_.non_ascii);
    return url;
}

std::size_t PageUrlRule::CleanStemSize(std::string_view relative_path,
                                       std::size_t extension_size) const {
    if (!style_.clean_urls || IsIndexPage(relative_path)) return 0;
    return platform::SplitLastName(relative_path).name.size() - extension_size;
}

std::string_view PageUrlRule::WithoutIndexName(std::string_view relative_path) const {
    if (style_.index_name.empty()) return relative_path;
    const platform::PathParts parts = platform::SplitLastName(relative_path);
    return EqualsIgnoreAsciiCase(parts.name, style_.index_name) ? parts.folder : relative_path;
}

void PageUrlRule::AppendOwn(std::string& url, std::string_view relative_path,
                            std::size_t extension_size) const {
    if (!style_.clean_urls) {
        AppendPathSegments(url, relative_path, kSeparator, style_.non_ascii);
        return;
    }
    relative_path.remove_suffix(extension_size);
    AppendPathSegments(url, relative_path, kSeparator, style_.non_ascii);
    if (style_.slash) url += '/';
}

}  // namespace velmora
