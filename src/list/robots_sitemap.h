#pragma once

// The site's robots.txt names the list in a "Sitemap:" line, so that search engines find it.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/directory.h"

namespace velmora {

// The most of an existing robots.txt that is edited. A larger file is refused whole: cutting
// it would lose the user's rules.
inline constexpr std::size_t kMostEditedRobotsTxtBytes = 4 * 1024 * 1024;

// A file that could not be read. what() is one Russian line naming the file and giving the
// reason: "Не удалось прочитать файл «<path>»: <reason>".
class ReadError : public std::runtime_error {
  public:
    ReadError(const std::string& path, const std::string& reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

// The robots.txt text with "Sitemap: <list_url>" added; nullopt when the text names it already.
// `existing`: nullopt when there is no robots.txt (a new one is made, allowing everything).
// Every byte of `existing` stays; the line goes at its end, after a line end when the text lacks
// one, and ends with the text's own line end (CR LF when its first line end is CR LF, else LF).
// A line names the list when its field is "Sitemap" (ASCII letter case ignored, spaces and tabs
// around the colon and the value, a "#" comment after it) and its value is `list_url` exactly.
std::optional<std::string> RobotsTxtWithSitemap(std::optional<std::string_view> existing,
                                                std::string_view list_url);

enum class RobotsTxtChange { kAdded, kCreated, kAlreadyNamed };

// Adds the line to robots.txt in the open folder `folder` (path `folder_path`, ending with the
// separator), written whole before it takes the name; a link's target is replaced, the link
// stays. Throws ReadError when the existing file cannot be read (or is larger than
// kMostEditedRobotsTxtBytes) and WriteError when it cannot be written, each naming the file.
RobotsTxtChange AddSitemapToRobotsTxt(const platform::Directory& folder,
                                      const std::string& folder_path, std::string_view list_url);

}  // namespace velmora
