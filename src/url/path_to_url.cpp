/*
 * Cuts the local folder off the front of a path and appends the rest to the site URL.
 */
#include "url/path_to_url.h"

#include "platform/paths.h"

namespace velmora {

std::string_view BelowFolder(std::string_view folder, std::string_view path) {
    // substr clamps to the path's length, so a path shorter than the folder just compares unequal.
    if (path.substr(0, folder.size()) == folder) path.remove_prefix(folder.size());
    return path;
}

std::string PathToUrl(std::string_view folder, std::string_view site_url, std::string_view path,
                      NonAscii non_ascii) {
    std::string url(site_url);
    AppendPathSegments(url, BelowFolder(folder, path), platform::kPathSeparator, non_ascii);
    return url;
}

}  // namespace velmora
