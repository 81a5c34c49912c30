#pragma once

// Where a page's lastmod comes from: sources tried in order, the first that knows the page's
// date gives it (--lastmod git,mtime).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_options.h"
#include "list/list_writer.h"
#include "run/git_dates.h"

namespace velmora {

// The sources of `text` ("git,mtime"; spaces around the names ignored); nullopt when a name is
// none of page, git, mtime, none, or "none" comes with others. "none" alone gives no source.
std::optional<std::vector<LastmodSource>> ParseLastmodSources(std::string_view text);

class LastmodChain {
  public:
    // Asks git once when the sources name it and the list writes lastmod; a git that cannot
    // answer leaves `problem` set (one line for the log) and the next sources do.
    LastmodChain(const ListOptions& options, const std::string& folder);

    // Whether the list writes lastmod at all, and whether it needs the pages' file times.
    bool active() const { return active_; }
    bool wants_file_time() const { return wants_file_time_; }
    // Only the file time: other code may then ask it where it is cheapest.
    bool file_time_only() const { return file_time_only_; }
    // Whether the pages' heads must be read for the dates they state.
    bool wants_stated_date() const { return wants_stated_date_; }
    const std::string& problem() const { return problem_; }

    // The page's lastmod from the first source that knows it; `file_time` is the page's
    // modification time when asked (wants_file_time), `stated` the date its head states.
    std::optional<UnixTime> Resolve(std::string_view relative_path,
                                    std::optional<UnixTime> file_time,
                                    std::optional<UnixTime> stated = std::nullopt) const;

  private:
    std::vector<LastmodSource> sources_;
    bool active_ = false;
    bool wants_file_time_ = false;
    bool file_time_only_ = false;
    bool wants_stated_date_ = false;
    std::optional<GitDates> git_;
    std::string problem_;
};

}  // namespace velmora
