#pragma once

// Where a page's lastmod comes from: sources tried in order, the first that knows the page's
// date gives it (--lastmod git,mtime).

#include <future>
#include <memory>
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
    // Asks git once when the sources name it and the list writes lastmod, on a thread of its
    // own, so the walk goes on meanwhile; a git that cannot answer leaves problem() set (one
    // line for the log) and the next sources do.
    LastmodChain(const ListOptions& options, const std::string& folder);

    // Whether the list writes lastmod at all, and whether it needs the pages' file times.
    bool active() const { return active_; }
    bool wants_file_time() const { return wants_file_time_; }
    // Only the file time: other code may then ask it where it is cheapest.
    bool file_time_only() const { return file_time_only_; }
    // Whether the pages' heads must be read for the dates they state.
    bool wants_stated_date() const { return wants_stated_date_; }
    // Waits for git when it is asked.
    const std::string& problem() const;
    // Whether a page's lastmod must wait for git: the list then holds the pages the walk finds
    // until git has answered, rather than holding the walk.
    bool waits_for_git() const { return git_later_.valid() || git_.has_value(); }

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
    void WaitForGit() const;

    mutable std::future<std::optional<GitDates>> git_later_;
    mutable std::optional<GitDates> git_;
    std::shared_ptr<std::string> problem_ = std::make_shared<std::string>();
};

}  // namespace velmora
