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
            BuildUrlList(tree_.root(), "htm", "http://s.org/", "map.xml", options);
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
        BuildUrlList(tree.root(), "htm", "http://s.org/", "map.xml", options);
    EXPECT_NE(result.lastmod_problem, "");
    EXPECT_NE(tree.ReadFile("map.xml").value().find("<lastmod>2021-03-04T05:06:07+00:00"),
              std::string::npos);
}

}  // namespace
}  // namespace velmora
