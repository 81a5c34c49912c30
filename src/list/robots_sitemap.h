#pragma once

// The site's robots.txt names the list in a "Sitemap:" line, so that search engines find it.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace velmora {

// The most of an existing robots.txt that is edited. A larger file is refused whole: cutting
// it would lose the user's rules.
inline constexpr std::size_t kMostEditedRobotsTxtBytes = 4 * 1024 * 1024;

// The name of the site's rules in the site folder.
inline constexpr std::string_view kRobotsTxtName = "robots.txt";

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

// The lines one edit of robots.txt adds and drops.
struct RobotsTxtEdit {
    std::vector<std::string> add;   // the list's URLs, each named in a "Sitemap:" line
    std::vector<std::string> drop;  // URLs of files the list no longer has: their lines go
};

// A robots.txt text after an edit, and what the edit did.
struct EditedRobotsTxt {
    std::optional<std::string> text;   // nullopt: nothing to change
    std::vector<std::string> added;    // URLs given a line
    std::vector<std::string> named;    // URLs the text named already
    std::vector<std::string> dropped;  // URLs whose lines were removed
};

// `existing`: nullopt when there is no robots.txt (a new one is made, allowing everything).
// Every byte of `existing` stays but the dropped lines (with their line ends); the new lines go
// at its end, after a line end when the text lacks one, and end with the text's own line end
// (CR LF when its first line end is CR LF, else LF). A line names a URL when its field is
// "Sitemap" (ASCII letter case ignored, spaces and tabs around the colon and the value, a "#"
// comment after it) and its value is the URL, the scheme and host in any letter case, the rest
// exactly. A URL both added and dropped is kept.
EditedRobotsTxt EditRobotsTxtText(std::optional<std::string_view> existing,
                                  const RobotsTxtEdit& edit);

// The text with "Sitemap: <list_url>" added; nullopt when it names the list already.
std::optional<std::string> RobotsTxtWithSitemap(std::optional<std::string_view> existing,
                                                std::string_view list_url);

// Asked before the list is written: throws ReadError (naming the file) when robots.txt of the
// open folder `folder` (path `folder_path`, ending with the separator) is something no run may
// edit and whose run must write nothing: a folder, a FIFO, a device, a link to nothing or to one
// of those, a file over kMostEditedRobotsTxtBytes, unreadable, or immutable. Returns why the run
// will leave robots.txt as it is though it writes the list (a link to a file, whose target may
// be outside the folder; a file with hard links, whose other names may be), or an empty text
// when it may be edited or made.
std::string CheckRobotsTxt(const platform::Directory& folder, const std::string& folder_path);

struct RobotsTxtResult {
    bool created = false;  // there was none
    std::vector<std::string> added, named, dropped;
    std::string left_alone;  // not empty: robots.txt was not touched, and why (one clause)
};

// Makes the edit to robots.txt of the open folder, written whole before it takes the name, with
// the old file's permissions, owner, ACL and extended attributes; when any of them cannot be
// kept the file stays as it was. Runs that edit one folder's robots.txt at once take turns
// (platform::FolderLock), and a file changed between the read and the replace (by the user) is
// read and edited again, so no line is lost. Never throws for robots.txt itself: every reason
// it was left alone is in `left_alone`. `before_replace`, for tests, runs after the new text is
// written and before the file is read again for the compare.
RobotsTxtResult EditRobotsTxt(const platform::Directory& folder, const std::string& folder_path,
                              const RobotsTxtEdit& edit,
                              const std::function<void()>& before_replace = {});

}  // namespace velmora
