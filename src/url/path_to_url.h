#pragma once

// Local paths of pages turned into their addresses on the site.

#include <string>
#include <string_view>

#include "url/url_encoding.h"

namespace velmora {

// The part of `path` below `folder`: only a leading `folder` is the site's root, the same text
// further on is a real folder. `path` is returned whole when it does not start with `folder`.
std::string_view BelowFolder(std::string_view folder, std::string_view path);

// The site URL followed by `path` below `folder` (path must start with folder), the part
// below the folder written as URL path segments (see AppendPathSegments). `site_url` is used
// as given; EncodeSiteUrl makes it safe for a list first.
std::string PathToUrl(std::string_view folder, std::string_view site_url, std::string_view path,
                      NonAscii non_ascii = NonAscii::kKeep);

}  // namespace velmora
