#pragma once

// The pages' last-modified times taken from git: the time of the last commit that changed each.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

// The time of the last commit that changed each file below a folder of a git work tree.
// The git that GitDates asks, and how long it may take for one loading before it is ended and
// the dates are given up.
struct GitLimits {
    std::string program = "git";
    std::chrono::milliseconds time_limit = std::chrono::minutes(2);
};

class GitDates {
  public:
    // Asks git once for the whole history of `folder` (its path, ending with the system's
    // separator). Nothing the folder's repository configures runs (hooks, filters, fsmonitor,
    // pagers, diff drivers, transports), and the caller's GIT_* variables other than those
    // choosing the user's own settings are not handed on. nullopt with `problem` set to one
    // Russian line fit for the log when git is not there, the folder is in no repository, git
    // fails (what git said, shortened), takes longer than the time limit, or a stop was
    // requested (git is then ended at once, with whatever it started).
    static std::optional<GitDates> Load(const std::string& folder, std::string& problem,
                                        const GitLimits& limits = {});

    // Seconds since 1970 UTC of the last commit that changed `relative_path` (below the folder,
    // with the system's separators or "/"); nullopt when the file was never committed, or has
    // changes since (modified, staged, untracked), or the path is unknown.
    std::optional<std::int64_t> DateOf(std::string_view relative_path) const;

  private:
    struct PathHash {
        using is_transparent = void;  // looked up by string_view, with no copy of the path
        std::size_t operator()(std::string_view path) const noexcept {
            return std::hash<std::string_view>{}(path);
        }
    };
    using DateMap = std::unordered_map<std::string, std::int64_t, PathHash, std::equal_to<>>;

    GitDates() = default;

    // Takes the paths of `git log -z --name-only --format=/%ct` output, each with the time of
    // the first commit that names it.
    void TakeLog(std::string_view log);
    // Forgets the paths that `git status --porcelain=v1 -z` output names: from the work tree's
    // root, so each is taken below `prefix`, the folder's own path there.
    void DropChanged(std::string_view status, std::string_view prefix);

    DateMap dates_;  // by path below the folder, "/" between its parts
};

}  // namespace velmora
