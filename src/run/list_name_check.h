#pragma once

// What a list's name may not be: the site's robots.txt, or a file of the site that is not a list.

#include <string>

#include "list/list_options.h"
#include "platform/directory.h"

namespace velmora {

// The error line ("Ошибка: ...") for a list whose files, in the open folder `root` (its path
// `folder` ends with the separator), would replace the folder's robots.txt (by name as the file
// system compares it, or through a link) or an existing file that is no list this program writes
// (text: empty or beginning with an http or https URL; XML: a sitemaps.org urlset or sitemap
// index; .gz: gzip data); an empty text when none would. The files are `file_name` and, for a
// split text list, its parts that exist; a link is judged by its target.
std::string ListNameProblem(const platform::Directory& root, const std::string& folder,
                            const std::string& file_name, const ListOptions& options);

}  // namespace velmora
