#include "run/git_dates.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <future>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/child_process.h"
#include "platform/paths.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora {
namespace {

// Bytes of git's message kept in a log line.
constexpr std::size_t kMessageKept = 200;

// The first line of `text` that holds something, cut to kMessageKept bytes on a character's
// start.
std::string FirstLine(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    std::string_view line = text.substr(start, text.find_first_of("\r\n", start) - start);
    if (line.size() <= kMessageKept) return std::string(line);
    std::size_t end = kMessageKept;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return std::string(line.substr(0, end)) + "…";
}

// Names of the variables git takes from the caller's environment that only choose the user's
// own settings or narrow the search for a repository; every other GIT_* one (GIT_DIR,
// GIT_WORK_TREE, GIT_INDEX_FILE, GIT_CONFIG_PARAMETERS...) could date the pages from another
// repository or change what git runs, so none of them is handed on.
constexpr std::string_view kKeptGitVariables[] = {"git_config_nosystem", "git_config_system",
                                                  "git_config_global", "git_ceiling_directories"};

bool PassesToGit(std::string_view name) {
    // Windows reads its variables' names ignoring case.
    const std::string lower = LowerAscii(name);
    if (lower.substr(0, 4) != "git_") return true;
    return std::find(std::begin(kKeptGitVariables), std::end(kKeptGitVariables), lower) !=
           std::end(kKeptGitVariables);
}

// A folder no hook can be in.
#if defined(_WIN32)
constexpr const char* kNoHooks = "core.hooksPath=NUL:\\none";
#else
constexpr const char* kNoHooks = "core.hooksPath=/dev/null/none";
#endif

// The repository's own configuration may name commands, and the folder may have come from
// anyone: none of them may run. These settings, given on the command line, win over the
// repository's (its includes and a `gitdir:` file's target too). git status runs no hook, pager
// or diff, and the submodules it would enter have settings of their own, so it looks into none.
std::vector<std::string> SafeOptions(const std::string& folder) {
    return {"--no-pager",
            "--no-optional-locks",  // no index refresh written behind the user's own git
            "-C",
            folder,
            "-c",
            "core.quotepath=off",  // names given as they are
            "-c",
            "core.fsmonitor=false",
            "-c",
            kNoHooks,
            "-c",
            "protocol.allow=never",  // a partial clone fetches what it misses, by any transport
            "-c",
            "status.submoduleSummary=false",
            "-c",
            "log.showSignature=false"};
}

using Clock = std::chrono::steady_clock;

// One loading's git and the moment by which all its runs must have ended.
struct GitRun {
    explicit GitRun(const GitLimits& given)
        : limits(given), deadline(Clock::now() + given.time_limit) {}

    const GitLimits& limits;
    Clock::time_point deadline;
};

// git's answer to `arguments` on `folder` with `extra` settings; nullopt, with `problem` set,
// when it cannot be started, does not end in time or is stopped.
std::optional<platform::ProgramOutput> AskGit(const std::string& folder,
                                              std::vector<std::string> arguments, const GitRun& run,
                                              std::string& problem,
                                              const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = SafeOptions(folder);
    options.insert(options.end(), extra.begin(), extra.end());
    arguments.insert(arguments.begin(), options.begin(), options.end());
    platform::RunLimits run_limits;
    run_limits.passes_variable = PassesToGit;
    // At least a moment: no time at all would mean no limit.
    run_limits.time_limit =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(run.deadline - Clock::now()),
                 std::chrono::milliseconds(1));
    std::string error;
    std::optional<platform::ProgramOutput> output =
        platform::RunProgram(run.limits.program, arguments, error, run_limits);
    if (!output) {
        problem = FillTemplate(texts::kGitNotFound, {error});
    } else if (output->end == platform::ProgramEnd::kTimedOut) {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(run.limits.time_limit);
        problem = FillTemplate(texts::kGitTimedOut, {static_cast<long long>(seconds.count())});
        output.reset();
    } else if (output->end == platform::ProgramEnd::kStopped) {
        problem = texts::kGitStopped;
        output.reset();
    }
    return output;
}

// The log line for a git that ended with an error.
std::string FailureOf(const platform::ProgramOutput& output) {
    // git words this alike in every version, though a translated git words it otherwise.
    if (output.err.find("not a git repository") != std::string::npos) {
        return texts::kNotInGitRepository;
    }
    std::string message = FirstLine(output.err);
    if (message.empty()) {
        message = FillTemplate(texts::kGitExitCode, {static_cast<long long>(output.exit_code)});
    }
    return FillTemplate(texts::kGitFailed, {message});
}

// git's standard output, or nullopt with `problem` set.
std::optional<std::string> RunGit(const std::string& folder, std::vector<std::string> arguments,
                                  const GitRun& run, std::string& problem,
                                  const std::vector<std::string>& extra = {}) {
    std::optional<platform::ProgramOutput> output =
        AskGit(folder, std::move(arguments), run, problem, extra);
    if (!output) return std::nullopt;
    if (output->exit_code != 0) {
        problem = FailureOf(*output);
        return std::nullopt;
    }
    return std::move(output->out);
}

// Where the folder is in its work tree.
struct WorkTreePlace {
    std::string prefix;  // its path from the work tree's root as git gives it: "site/", "" there
    bool has_commits = false;
};

// The next line of `text`, taken off it, its line end left out.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// nullopt, with `problem` set, when the folder is in no work tree.
std::optional<WorkTreePlace> PlaceInWorkTree(const std::string& folder, const GitRun& run,
                                             std::string& problem) {
    // "-q --verify HEAD" ends with 1 and says nothing when the branch has no commit yet.
    const std::optional<platform::ProgramOutput> answer = AskGit(
        folder, {"rev-parse", "--is-inside-work-tree", "--show-prefix", "-q", "--verify", "HEAD"},
        run, problem);
    if (!answer) return std::nullopt;
    std::string_view lines = answer->out;
    // "false" inside a .git folder or a bare repository: no files to date there.
    const bool in_work_tree = TakeLine(lines) == "true";
    if (answer->exit_code > 1 || (answer->exit_code == 1 && !in_work_tree)) {
        problem = FailureOf(*answer);
        return std::nullopt;
    }
    if (!in_work_tree) {
        problem = texts::kNotInGitRepository;
        return std::nullopt;
    }
    WorkTreePlace place;
    place.prefix = TakeLine(lines);
    place.has_commits = answer->exit_code == 0;
    return place;
}

// Calls `take` with each NUL-ended field of `text`.
template <typename Take>
void ForEachField(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        take(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// Settings that empty every filter driver the configuration names: git status runs a file's
// clean filter when it hashes the file again, and the drivers are named by the folder's own
// .gitattributes, which no setting turns off. nullopt, with `problem` set, when git fails.
std::optional<std::vector<std::string>> NoFilters(const std::string& folder, const GitRun& run,
                                                  std::string& problem) {
    const std::optional<std::string> names =
        RunGit(folder, {"config", "--list", "--name-only", "-z"}, run, problem);
    if (!names) return std::nullopt;
    std::vector<std::string> drivers;
    ForEachField(*names, [&](std::string_view name) {
        // "filter.<driver>.<key>": the section's name ignores case, the driver's keeps it.
        const std::size_t last_dot = name.rfind('.');
        if (last_dot == std::string_view::npos || LowerAscii(name.substr(0, 7)) != "filter." ||
            last_dot <= 7) {
            return;
        }
        const std::string driver(name.substr(7, last_dot - 7));
        if (std::find(drivers.begin(), drivers.end(), driver) == drivers.end()) {
            drivers.push_back(driver);
        }
    });
    std::vector<std::string> settings;
    for (const std::string& driver : drivers) {
        for (const char* key : {".clean=", ".smudge=", ".process=", ".required=false"}) {
            settings.insert(settings.end(), {"-c", "filter." + driver + key});
        }
    }
    return settings;
}

}  // namespace

std::optional<GitDates> GitDates::Load(const std::string& folder, std::string& problem,
                                       const GitLimits& limits) {
    const GitRun run(limits);
    const std::optional<WorkTreePlace> place = PlaceInWorkTree(folder, run, problem);
    if (!place) return std::nullopt;
    GitDates dates;
    if (!place->has_commits) return dates;  // git log would fail on it
    const std::optional<std::vector<std::string>> no_filters = NoFilters(folder, run, problem);
    if (!no_filters) return std::nullopt;
    // git status reads the whole work tree while git log walks the history: both at once.
    std::string status_problem;
    auto status_later = std::async(std::launch::async, [&] {
        // Paths from the work tree's root, each after its two status letters and a space.
        return RunGit(folder,
                      {"status", "--porcelain=v1", "-z", "--untracked-files=all", "--no-renames",
                       "--ignore-submodules=all", "--", "."},
                      run, status_problem, *no_filters);
    });
    // Each commit, newest first, is "/<seconds>", then, when it changed files below the folder,
    // "\n" and its paths (relative to the folder), all ended by NUL. No path git keeps starts
    // with "/", so a commit is never taken for a path.
    const std::optional<std::string> log =
        RunGit(folder,
               {"log", "--format=/%ct", "--name-only", "--no-renames", "-z", "--relative", "--root",
                "--no-color", "--no-show-signature", "--no-ext-diff", "--no-textconv", "--", "."},
               run, problem, *no_filters);
    const std::optional<std::string> status = status_later.get();
    if (!log) return std::nullopt;
    if (!status) {
        problem = status_problem;
        return std::nullopt;
    }
    dates.TakeLog(*log);
    dates.DropChanged(*status, place->prefix);
    return dates;
}

void GitDates::TakeLog(std::string_view log) {
    std::optional<std::int64_t> commit_time;
    bool first_path = false;
    ForEachField(log, [&](std::string_view field) {
        if (!field.empty() && field.front() == '/') {
            std::int64_t seconds = 0;
            const char* const end = field.data() + field.size();
            const auto read = std::from_chars(field.data() + 1, end, seconds);
            commit_time =
                read.ec == std::errc{} && read.ptr == end ? std::optional(seconds) : std::nullopt;
            first_path = true;
            return;
        }
        if (first_path && !field.empty() && field.front() == '\n') field.remove_prefix(1);
        first_path = false;
        // The first time a path comes is its last change; deleted files come too, and are never
        // asked for.
        if (commit_time && !field.empty() && dates_.find(field) == dates_.end()) {
            dates_.emplace(field, *commit_time);
        }
    });
}

void GitDates::DropChanged(std::string_view status, std::string_view prefix) {
    ForEachField(status, [&](std::string_view field) {
        if (field.size() < 3) return;
        std::string_view path = field.substr(3);
        if (path.substr(0, prefix.size()) != prefix) return;
        path.remove_prefix(prefix.size());
        if (const auto changed = dates_.find(path); changed != dates_.end()) dates_.erase(changed);
    });
}

std::optional<std::int64_t> GitDates::DateOf(std::string_view relative_path) const {
    std::string with_slashes;
    if constexpr (platform::kPathSeparator != '/') {
        if (relative_path.find(platform::kPathSeparator) != std::string_view::npos) {
            with_slashes = relative_path;
            std::replace(with_slashes.begin(), with_slashes.end(), platform::kPathSeparator, '/');
            relative_path = with_slashes;
        }
    }
    const auto found = dates_.find(relative_path);
    if (found == dates_.end()) return std::nullopt;
    return found->second;
}

}  // namespace velmora
