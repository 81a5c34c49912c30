#include "run/git_dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/paths.h"
#include "run/lastmod_sources.h"
#include "run/url_list.h"
#include "support/temp_tree.h"
#include "support/text_list.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/stop_request.h"
#endif

namespace velmora {
namespace {

using testing::TempTree;

// 2021-03-04 05:06:07 and 2022-04-29 12:16:07 UTC, as git takes raw times.
constexpr std::int64_t kFirst = 1614834367;
constexpr std::int64_t kSecond = 1651234567;

// An environment variable for the git the tests and GitDates start, put back when it goes.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value.c_str());
    }
    ~ScopedEnvironment() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void Set(const char* value) const {
#if defined(_WIN32)
        ::_putenv_s(name_, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
#endif
    }

    const char* name_;
    std::optional<std::string> old_;
};

bool GitIsInstalled() {
    std::string error;
    const std::optional<platform::ProgramOutput> output =
        platform::RunProgram("git", {"--version"}, error);
    return output && output->exit_code == 0;
}

// `relative` with this system's separators, as the walk gives paths.
std::string SystemPath(std::string relative) {
    for (char& c : relative) {
        if (c == '/') c = platform::kPathSeparator;
    }
    return relative;
}

// Whatever the user's git settings and language, git here works from the test's own settings
// and words its messages in English.
class GitEnvironment {
  public:
    explicit GitEnvironment(const TempTree& tree)
        : language_("LC_ALL", "C"),
          no_system_config_("GIT_CONFIG_NOSYSTEM", "1"),
          no_global_config_("GIT_CONFIG_GLOBAL", tree.Path(".git/no-global-config")) {}

  private:
    ScopedEnvironment language_;
    ScopedEnvironment no_system_config_;
    ScopedEnvironment no_global_config_;
};

// A fresh repository in a temporary folder.
class GitDatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GitIsInstalled()) GTEST_SKIP() << "git is not installed";
        Git({"init", "-q"});
    }

    void Git(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"-C", tree_.root()});
        std::string error;
        const std::optional<platform::ProgramOutput> output =
            platform::RunProgram("git", arguments, error);
        ASSERT_TRUE(output) << error;
        ASSERT_EQ(output->exit_code, 0) << arguments[2] << ": " << output->err;
    }

    // Commits the files as they are now (written, changed or removed) at `time`.
    void Commit(std::int64_t time, const std::vector<std::string>& paths) const {
        const std::string raw_time = "@" + std::to_string(time) + " +0000";
        const ScopedEnvironment author("GIT_AUTHOR_DATE", raw_time);
        const ScopedEnvironment committer("GIT_COMMITTER_DATE", raw_time);
        std::vector<std::string> add = {"add", "-A", "--"};
        add.insert(add.end(), paths.begin(), paths.end());
        Git(add);
        Git({"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "change"});
    }

    std::optional<GitDates> Load(const std::string& relative_folder = {}) const {
        std::string problem;
        std::optional<GitDates> dates = GitDates::Load(tree_.Path(relative_folder), problem);
        EXPECT_TRUE(dates) << problem;
        return dates;
    }

    TempTree tree_;
    GitEnvironment environment_{tree_};
};

#if !defined(_WIN32)

// A program for git to run that leaves a mark when it runs, passing its input through (as a
// filter would).
class Marker {
  public:
    Marker() {
        place_.WriteFile("run",
                         "#!/bin/sh\necho \"$0 $*\" >>'" + place_.Path("marker") + "'\ncat\n");
        place_.SetMode("run", 0755);
    }

    std::string program() const { return place_.Path("run"); }
    bool Ran() const { return place_.ReadFile("marker").has_value(); }
    void Forget() const { std::remove(place_.Path("marker").c_str()); }
    const TempTree& place() const { return place_; }

  private:
    TempTree place_;
};

// What a site's repository can plant: how, and a git command that obeys it when it is not
// guarded against (none for what git obeys only at a terminal or never for its own commands).
struct Planted {
    const char* name;
    std::function<void(class PlantedTest&)> plant;
    std::vector<std::string> obeyed_by;
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

class PlantedTest : public GitDatesTest, public ::testing::WithParamInterface<Planted> {
  public:
    void SetUp() override {
        GitDatesTest::SetUp();
        if (IsSkipped()) return;
        tree_.WriteFile("index.html", "page");
        Commit(kFirst, {"."});
    }

    using GitDatesTest::Commit;
    using GitDatesTest::Git;
    const TempTree& tree() const { return tree_; }
    const Marker& marker() const { return marker_; }
    // The page's file looks changed to git, which then reads it again (through its filters):
    // its time differs from any the index holds.
    void Touch() { tree_.SetModificationTime("index.html", kSecond + ++touches_); }

  private:
    Marker marker_;
    int touches_ = 0;
};

void PlantInConfig(PlantedTest& test, const std::string& name, const std::string& value) {
    test.Git({"config", name, value});
}

// The attributes name a driver for the page; committed, so the page itself is unchanged.
void NameDriver(PlantedTest& test, const std::string& attribute) {
    test.tree().WriteFile(".gitattributes", "*.html " + attribute + "\n");
    test.Commit(kFirst, {".gitattributes"});
    test.Touch();
}

// Each kind, as a .git folder received with a site can hold it.
const Planted kPlanted[] = {
    {"FsmonitorInTheRepositorysSettings",
     [](PlantedTest& t) { PlantInConfig(t, "core.fsmonitor", t.marker().program()); },
     {"status"}},
    {"FsmonitorThroughAnIncludedFile",
     [](PlantedTest& t) {
         t.tree().WriteFile(".git/planted", "[core]\n\tfsmonitor = " + t.marker().program() + "\n");
         PlantInConfig(t, "include.path", "planted");
     },
     {"status"}},
    {"FsmonitorThroughAGitdirFile",
     [](PlantedTest& t) {
         const std::string moved = t.marker().place().Path("repository.git");
         std::filesystem::rename(t.tree().Path(".git"), moved);
         t.tree().WriteFile(".git", "gitdir: " + moved + "\n");
         PlantInConfig(t, "core.fsmonitor", t.marker().program());
     },
     {"status"}},
    {"FsmonitorOfASubmodule",
     [](PlantedTest& t) {
         const std::string origin = t.marker().place().Path("origin");
         t.Git({"init", "-q", origin});
         t.Git({"-C", origin, "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q",
                "--allow-empty", "-m", "first"});
         t.Git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", origin, "sub"});
         t.Commit(kFirst, {"."});
         t.Git({"-C", t.tree().Path("sub"), "config", "core.fsmonitor", t.marker().program()});
     },
     {"status"}},
    {"CleanFilterTheAttributesName",
     [](PlantedTest& t) {
         PlantInConfig(t, "filter.planted.clean", t.marker().program());
         NameDriver(t, "filter=planted");
     },
     {"status"}},
    {"RequiredProcessFilterTheAttributesName",
     [](PlantedTest& t) {
         NameDriver(t, "filter=Planted");
         PlantInConfig(t, "filter.Planted.process", t.marker().program());
         PlantInConfig(t, "filter.Planted.required", "true");
     },
     {"status"}},
    {"CleanFilterFromAnIncludedFile",
     [](PlantedTest& t) {
         t.tree().WriteFile(".git/planted",
                            "[filter \"a.b\"]\n\tclean = " + t.marker().program() + "\n");
         PlantInConfig(t, "include.path", "planted");
         NameDriver(t, "filter=a.b");
     },
     {"status"}},
    {"HookInTheRepository",
     [](PlantedTest& t) {
         t.tree().WriteFile(".git/hooks/post-index-change",
                            "#!/bin/sh\nexec '" + t.marker().program() + "'\n");
         t.tree().SetMode(".git/hooks/post-index-change", 0755);
         t.Touch();
     },
     {"status"}},
    {"HooksFolderTheSettingsName",
     [](PlantedTest& t) {
         t.marker().place().MakeDir("hooks");
         t.marker().place().WriteFile("hooks/post-index-change",
                                      "#!/bin/sh\nexec '" + t.marker().program() + "'\n");
         t.marker().place().SetMode("hooks/post-index-change", 0755);
         PlantInConfig(t, "core.hooksPath", t.marker().place().Path("hooks"));
         t.Touch();
     },
     {"status"}},
    {"TextconvTheAttributesName",
     [](PlantedTest& t) {
         PlantInConfig(t, "diff.planted.textconv", t.marker().program());
         NameDriver(t, "diff=planted");
     },
     {"log", "-p"}},
    {"ExternalDiff",
     [](PlantedTest& t) { PlantInConfig(t, "diff.external", t.marker().program()); },
     {"log", "-p", "--ext-diff"}},
    {"Pager",
     [](PlantedTest& t) {
         PlantInConfig(t, "core.pager", t.marker().program());
         for (const char* command :
              {"pager.log", "pager.status", "pager.rev-parse", "pager.config"}) {
             PlantInConfig(t, command, "true");
         }
     },
     {}},
    {"AliasesOfTheCommandsAsked",
     [](PlantedTest& t) {
         for (const char* command :
              {"alias.log", "alias.status", "alias.rev-parse", "alias.config"}) {
             PlantInConfig(t, command, "!" + t.marker().program());
         }
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedTest, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& row) {
                             return std::string(row.param.name);
                         });

// A site may come with its .git folder from anyone; what that folder configures never runs,
// and the pages are dated all the same.
TEST_P(PlantedTest, NeverRunsAndTheDatesStillCome) {
    GetParam().plant(*this);
    if (!GetParam().obeyed_by.empty()) {
        std::vector<std::string> arguments = {"-C", tree_.root()};
        arguments.insert(arguments.end(), GetParam().obeyed_by.begin(), GetParam().obeyed_by.end());
        std::string error;
        platform::RunLimits limits;
        limits.time_limit = std::chrono::seconds(30);
        ASSERT_TRUE(platform::RunProgram("git", arguments, error, limits)) << error;
        ASSERT_TRUE(marker().Ran()) << "the planted command is not one git would run";
        marker().Forget();
        Touch();  // a status that ran may have refreshed the index
    }
    const std::optional<GitDates> dates = Load();
    EXPECT_FALSE(marker().Ran()) << marker().place().ReadFile("marker").value_or("");
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->DateOf("index.html"), kFirst);
}

using Clock = std::chrono::steady_clock;

// Far more than a stop or the time limit may take, so that a slow machine never fails a test;
// what they end would run for a minute.
constexpr auto kPromptly = std::chrono::seconds(5);

// A git that never answers: it is ended at the time limit, and the dates are given up.
TEST_F(GitDatesTest, AGitThatNeverAnswersIsEndedAtTheTimeLimit) {
    tree_.WriteFile("index.html", "page");
    Commit(kFirst, {"."});
    // Opening a FIFO waits for a writer that never comes.
    std::filesystem::remove(tree_.Path(".git/HEAD"));
    ASSERT_EQ(::mkfifo(tree_.Path(".git/HEAD").c_str(), 0600), 0) << std::strerror(errno);
    GitLimits limits;
    limits.time_limit = std::chrono::milliseconds(300);
    std::string problem;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(GitDates::Load(tree_.root(), problem, limits));
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_EQ(problem, "git не ответил за 1 с");
}

// Whether the process `pid` has ended (a zombie nobody has reaped yet counts as ended).
bool GoesSoon(pid_t pid) {
    const auto deadline = Clock::now() + kPromptly;
    for (;;) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(stat_file)),
                               std::istreambuf_iterator<char>());
        if (stat.find(") Z") != std::string::npos) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A stop request while git works ends git, what git started, and the loading at once.
TEST(GitDates, AStopEndsGitAndWhatItStartedAtOnce) {
    const TempTree tree;
    const std::string pid_file = tree.Path("filter.pid");
    // Stands for a git whose filter hangs: it starts a program that would run for a minute.
    tree.WriteFile("git", "#!/bin/sh\nsleep 60 &\necho $! >'" + pid_file + "'\nwait\n");
    tree.SetMode("git", 0755);
    GitLimits limits;
    limits.program = tree.Path("git");
    std::thread stopper([&tree] {
        const auto deadline = Clock::now() + kPromptly;
        while (!tree.ReadFile("filter.pid") && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        platform::RequestStop(platform::StopRequest::kTerminate);
    });
    std::string problem;
    const Clock::time_point start = Clock::now();
    const std::optional<GitDates> dates = GitDates::Load(tree.root(), problem, limits);
    const Clock::duration took = Clock::now() - start;
    stopper.join();
    platform::ClearStopRequest();
    EXPECT_FALSE(dates);
    EXPECT_EQ(problem, "git остановлен");
    EXPECT_LT(took, kPromptly);
    const std::optional<std::string> filter = tree.ReadFile("filter.pid");
    ASSERT_TRUE(filter);
    EXPECT_TRUE(GoesSoon(static_cast<pid_t>(std::stol(*filter)))) << "git's filter left running";
}

#endif

TEST_F(GitDatesTest, EachFileHasTheTimeOfTheLastCommitThatChangedIt) {
    for (const char* path : {"index.html", "sub/page.html", "страница ё.html"}) {
        tree_.WriteFile(path, "first");
    }
    Commit(kFirst, {"."});
    tree_.WriteFile("index.html", "second");
    tree_.WriteFile("about.html", "second");
    Commit(kSecond, {"."});

    const std::optional<GitDates> dates = Load();
    ASSERT_TRUE(dates);
    const struct {
        const char* path;
        std::optional<std::int64_t> expected;
    } rows[] = {
        {"index.html", kSecond},  // the newer commit wins
        {"about.html", kSecond},        {"sub/page.html", kFirst}, {"страница ё.html", kFirst},
        {"missing.html", std::nullopt}, {"sub", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dates->DateOf(row.path), row.expected) << row.path;
        EXPECT_EQ(dates->DateOf(SystemPath(row.path)), row.expected) << row.path;
    }
}

TEST_F(GitDatesTest, FilesChangedSinceTheirLastCommitHaveNoDate) {
    for (const char* path : {"kept.html", "modified.html", "staged.html", "removed.html"}) {
        tree_.WriteFile(path, "first");
    }
    Commit(kFirst, {"."});
    Git({"rm", "-q", "removed.html"});
    Commit(kSecond, {"."});
    tree_.WriteFile("removed.html", "back, not committed");
    tree_.WriteFile("modified.html", "second");
    tree_.WriteFile("staged.html", "second");
    Git({"add", "staged.html"});
    tree_.WriteFile("untracked.html", "new");

    const std::optional<GitDates> dates = Load();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->DateOf("kept.html"), kFirst);
    for (const char* path : {"modified.html", "staged.html", "removed.html", "untracked.html"}) {
        EXPECT_EQ(dates->DateOf(path), std::nullopt) << path;
    }
}

TEST_F(GitDatesTest, AFolderBelowTheWorkTreeRootHasPathsFromItself) {
    for (const char* path :
         {"сайт/page.html", "сайт/docs/a.html", "сайт/changed.html", "outside.html"}) {
        tree_.WriteFile(path, "first");
    }
    Commit(kFirst, {"."});
    tree_.WriteFile("сайт/changed.html", "second");

    const std::optional<GitDates> dates = Load("сайт/");
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->DateOf("page.html"), kFirst);
    EXPECT_EQ(dates->DateOf(SystemPath("docs/a.html")), kFirst);
    for (const char* path : {"changed.html", "outside.html", "сайт/page.html", "../outside.html"}) {
        EXPECT_EQ(dates->DateOf(path), std::nullopt) << path;
    }
}

TEST_F(GitDatesTest, ARepositoryWithoutCommitsDatesNothing) {
    tree_.WriteFile("index.html", "new");
    const std::optional<GitDates> dates = Load();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->DateOf("index.html"), std::nullopt);
}

// Variables that would take git to another repository (or change what it runs) come from the
// caller, not from the folder: the folder's own repository dates its pages.
TEST_F(GitDatesTest, TheCallersGitVariablesLeadToNoOtherRepository) {
    tree_.WriteFile("index.html", "ours");
    Commit(kFirst, {"."});
    const TempTree other;
    other.WriteFile("index.html", "theirs");
    other.WriteFile("other.html", "theirs");
    Git({"init", "-q", other.root()});
    {
        const ScopedEnvironment git_dir("GIT_DIR", other.Path(".git"));
        const ScopedEnvironment work_tree("GIT_WORK_TREE", other.root());
        Commit(kSecond, {"."});
    }
    const ScopedEnvironment git_dir("GIT_DIR", other.Path(".git"));
    const ScopedEnvironment work_tree("GIT_WORK_TREE", other.root());
    const ScopedEnvironment index("GIT_INDEX_FILE", other.Path(".git/index"));
    const ScopedEnvironment settings("GIT_CONFIG_PARAMETERS",
                                     "'core.worktree'='" + other.root() + "'");
    const ScopedEnvironment lower_case("git_dir", other.Path(".git"));

    const std::optional<GitDates> dates = Load();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->DateOf("index.html"), kFirst);
    EXPECT_EQ(dates->DateOf("other.html"), std::nullopt);
}

// Also where git is missing (Windows test machines): then that is the problem.
TEST(GitDates, NoRepositoryOrNoGitIsAProblemToTell) {
    TempTree tree;
    const GitEnvironment environment(tree);
    // git looks no higher than the temporary folder, whatever holds it.
    std::string parent = tree.root().substr(0, tree.root().size() - 1);
    parent.resize(parent.find_last_of(platform::kPathSeparator) + 1);
    const ScopedEnvironment ceiling("GIT_CEILING_DIRECTORIES", parent);
    const bool git_installed = GitIsInstalled();
    const struct {
        std::string folder;
        const char* problem;  // where git is installed; the start of it
    } rows[] = {
        {tree.root(), "папка не в репозитории git"},
        {tree.Path("missing/"), "git завершился с ошибкой: fatal: cannot change to"},
    };
    for (const auto& row : rows) {
        std::string problem;
        EXPECT_FALSE(GitDates::Load(row.folder, problem)) << row.folder;
        const std::string expected = git_installed ? row.problem : "git не найден (";
        EXPECT_EQ(problem.substr(0, expected.size()), expected) << row.folder;
    }
}

// An XML list takes each page's lastmod from the first source that knows it.
TEST_F(GitDatesTest, ListLastmodComesFromTheFirstSourceThatKnows) {
    tree_.WriteFile("committed.htm", "<head></head>");
    Commit(kFirst, {"."});
    tree_.WriteFile("new.htm", "<head></head>");
    tree_.SetModificationTime("new.htm", kSecond);
    tree_.SetModificationTime("committed.htm", kSecond);
    const struct {
        std::vector<LastmodSource> sources;
        const char* committed;  // its lastmod, or "" for none
        const char* fresh;
    } rows[] = {
        {{LastmodSource::kGit, LastmodSource::kMtime},
         "2021-03-04T05:06:07+00:00",
         "2022-04-29T12:16:07+00:00"},
        {{LastmodSource::kGit}, "2021-03-04T05:06:07+00:00", ""},
        {{LastmodSource::kMtime, LastmodSource::kGit},
         "2022-04-29T12:16:07+00:00",
         "2022-04-29T12:16:07+00:00"},
    };
    for (const auto& row : rows) {
        ListOptions options;
        options.format = ListFormat::kXml;
        options.sort = true;
        options.lastmod_sources = row.sources;
        const UrlListResult result =
            testing::BuildUrlListOf(tree_.root(), "htm", "http://s.org/", "map.xml", options);
        EXPECT_EQ(result.lastmod_problem, "");
        const std::string xml = tree_.ReadFile("map.xml").value();
        const auto entry = [](const char* page, const char* time) {
            std::string text = std::string("<loc>http://s.org/") + page + "</loc>";
            if (*time != '\0') text += std::string("<lastmod>") + time + "</lastmod>";
            return text + "</url>";
        };
        EXPECT_NE(xml.find(entry("committed.htm", row.committed)), std::string::npos) << xml;
        EXPECT_NE(xml.find(entry("new.htm", row.fresh)), std::string::npos) << xml;
    }
}

TEST(GitLastmod, OutsideARepositoryTheNextSourceAnswers) {
    TempTree tree;
    GitEnvironment environment(tree);
    tree.WriteFile("a.htm");
    tree.SetModificationTime("a.htm", kFirst);
    ListOptions options;
    options.format = ListFormat::kXml;
    options.lastmod_sources = {LastmodSource::kGit, LastmodSource::kMtime};
    const UrlListResult result =
        testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "map.xml", options);
    EXPECT_NE(result.lastmod_problem, "");
    EXPECT_NE(tree.ReadFile("map.xml").value().find("<lastmod>2021-03-04T05:06:07+00:00"),
              std::string::npos);
}

}  // namespace
}  // namespace velmora
