#include "settings/qsettings/qsettings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile_layout.h"
#include "settings/saved_profiles.h"
#include "settings/storage_manager.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::TempTree;

class QSettingsStoreTest : public ::testing::Test {
  protected:
    QSettingsStore Store() const {
        return QSettingsStore(QString::fromStdString(tree_.Path("config/Velmora.ini")));
    }
    // The message ReplaceSection throws, or "" when it stores the values.
    std::string ReplaceError(QSettingsStore store) {
        try {
            store.ReplaceSection("MainForm", {{"<P>.Left", 1LL}});
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    TempTree tree_;
};

TEST_F(QSettingsStoreTest, ProfileNamesWithUnusualCharactersStayApart) {
    // "%2F" and "/" or "%" and "" would meet if the escaping of group names were ambiguous.
    const std::vector<std::string> names = {"my site",     "Мой сайт",  "a=b",   "#hash",
                                            "semi;colon",  "[bracket]", "]x[",   "100%",
                                            "%",           "",          "a/b",   "/lead",
                                            "%2F",         "%25",       " pad ", "-home-me-my-site",
                                            "@Variant(0)", "quote\"d"};
    for (const std::string& name : names) {
        Store().ReplaceSection("Part\\" + name, {{"pnTop.edPath.<P>.Text", name}});
    }
    for (const std::string& name : names) {
        const SettingsSection expected = {{"pnTop.edPath.<P>.Text", name}};
        EXPECT_EQ(Store().ReadSection("Part\\" + name), expected) << "profile '" << name << "'";
    }
}

SettingsSection ByName(SettingsSection values) {
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return values;
}

TEST_F(QSettingsStoreTest, ValuesComeBackWithTheirKind) {
    const SettingsSection values = {
        {"zeta", std::string("first by order, last by name")},
        {"<P>.Height", 585LL},
        {"negative", -7LL},
        {"largest", LLONG_MAX},
        {"digits", std::string("123")},
        {"empty text", std::string()},
        {"no items", std::vector<std::string>{}},
        {"one empty item", std::vector<std::string>{""}},
        {"one item", std::vector<std::string>{"42"}},
        {"items", std::vector<std::string>{"a, b", "c\"d", "Сайт", "x\ny", "@Variant(1)"}},
        {"comma", std::string("a,b")},
        {"spaces", std::string("  padded  ")},
        {"looks encoded", std::string("i0:5")},
        {"name/with\\slashes%", std::string("kept")},
        {"", std::string("nameless")},
    };
    Store().ReplaceSection("MainForm", values);
    EXPECT_EQ(ByName(Store().ReadSection("MainForm")), ByName(values));
}

TEST_F(QSettingsStoreTest, ReplaceDropsTheOldValuesButKeepsSectionsBelow) {
    Store().ReplaceSection("Part\\shop", {{"pnTop.edExt.<P>.Text", std::string("htm")}});
    Store().ReplaceSection("Part\\shop\\old", {{"kept", 1LL}});
    Store().ReplaceSection("Part", {{"a", 1LL}, {"b", 2LL}});
    Store().ReplaceSection("Part", {{"c", 3LL}});

    EXPECT_EQ(ByName(Store().ReadSection("Part")), (SettingsSection{{"c", 3LL}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop"),
              (SettingsSection{{"pnTop.edExt.<P>.Text", std::string("htm")}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop\\old"), (SettingsSection{{"kept", 1LL}}));
}

TEST_F(QSettingsStoreTest, DeleteRemovesOnlyTheSectionsOwnValues) {
    Store().ReplaceSection("Part", {{"own", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"v", 2LL}});
    Store().ReplaceSection("Part\\shop\\nested", {{"v", 3LL}});
    Store().ReplaceSection("Part\\shop-2", {{"v", 4LL}});

    Store().DeleteSection("Part\\shop");
    Store().DeleteSection("Part\\never-stored");

    EXPECT_TRUE(Store().ReadSection("Part\\shop").empty());
    EXPECT_EQ(Store().ReadSection("Part\\shop\\nested"), (SettingsSection{{"v", 3LL}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop-2"), (SettingsSection{{"v", 4LL}}));
    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"own", 1LL}}));

    // With nothing below it, nothing of the section is left in the file.
    Store().DeleteSection("Part\\shop-2");
    EXPECT_EQ(tree_.ReadFile("config/Velmora.ini").value_or("").find("shop-2"), std::string::npos);
}

TEST_F(QSettingsStoreTest, DeletingAProfileLeavesTheProfilesBelowItAsVelmoraListReadsThem) {
    // "shop\ru" as an earlier version stored it: a group inside the group of "shop".
    Store().ReplaceSection("MainForm",
                           {{kProfileItemsName, std::vector<std::string>{"shop", "shop\\ru"}}});
    Store().ReplaceSection("Part\\shop", {{kPathName, std::string("/srv/shop")}});
    Store().ReplaceSection("Part\\shop\\ru", {{kPathName, std::string("/srv/shop-ru")},
                                              {kSiteName, std::string("https://ru.example")}});

    QSettingsStore store = Store();
    StorageManager(store).DeleteSection(ProfileSection("shop"));

    const std::vector<SavedProfile> profiles = ReadSavedProfiles(store);
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].fields.folder, "");
    EXPECT_EQ(profiles[1].name, "shop\\ru");
    EXPECT_EQ(profiles[1].fields.folder, "/srv/shop-ru");
    EXPECT_EQ(profiles[1].fields.site_url, "https://ru.example");
}

TEST_F(QSettingsStoreTest, MissingFileReadsAsEmpty) {
    EXPECT_TRUE(Store().ReadSection("MainForm").empty());
    EXPECT_FALSE(tree_.Exists("config/Velmora.ini"));
}

// Files QSettings cannot read whole: each reads as no settings, ReadProblem says which file and
// why, and no write replaces it with the part QSettings understood.
struct DamagedCase {
    const char* what;
    std::string text;
    const char* reason;  // in ReadProblem's message
};

// A value of Qt data: `levels` lists, each holding the next, as QSettings writes a QVariant.
std::string NestedVariant(int levels) {
    std::string value = "@Variant(";
    for (int i = 0; i < levels; ++i) value += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return value + "\\0\\0\\0\\t\\0\\0\\0\\0)";
}

const DamagedCase kDamagedCases[] = {
    {"a section header left open", "[MainForm\n%3CP%3E.Left=5\n[Part]\nshop\\x=1\n", "INI"},
    {"a line without \"=\" inside a section", "[Part]\nshop\\x=1\nnoequals\n", "INI"},
    {"binary junk",
     std::string("\x7F"
                 "ELF\x02\x01\x01\0\0\0[Part]\nshop\\x=1\n\0\xC3",
                 27),
     "INI"},
    {"a byte that is no UTF-8", "[Part]\nshop\\x=/srv/\xE9t\xE9\n", "UTF-8"},
    {"a sequence cut short", "[Part]\nshop\\x=\xD0\n", "UTF-8"},
    // QSettings decodes such data by recursion as it parses: this depth overflowed the stack.
    {"Qt data nested 100,000 levels deep", "[Part]\nshop\\x=" + NestedVariant(100'000) + "\n",
     "@Variant"},
    {"Qt data as a list's item", "[Part]\nshop\\x=a, \"" + NestedVariant(1) + "\"\n", "@Variant"},
};

TEST_F(QSettingsStoreTest, DamagedFileIsNamedAndNeverReplaced) {
    for (const DamagedCase& c : kDamagedCases) {
        SCOPED_TRACE(c.what);
        tree_.WriteFile("config/Velmora.ini", c.text);
        const std::string problem = Store().ReadProblem();
        EXPECT_EQ(problem.find("не удалось прочитать файл настроек «" +
                               tree_.Path("config/Velmora.ini") + "»: файл повреждён"),
                  0u)
            << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_TRUE(Store().ReadSection("Part\\shop").empty());

        EXPECT_EQ(ReplaceError(Store()).find("Не удалось сохранить настройки «" +
                                             tree_.Path("config/Velmora.ini") +
                                             "». Файл не записан: файл повреждён"),
                  0u);
        EXPECT_THROW(Store().DeleteSection("Part\\shop"), std::runtime_error);
        EXPECT_EQ(tree_.ReadFile("config/Velmora.ini"), c.text);
    }
}

// What a person may write by hand is no damage.
TEST_F(QSettingsStoreTest, CommentsBlankLinesAndCrLfAreNoProblem) {
    tree_.WriteFile("config/Velmora.ini",
                    "; kept by hand\r\n\r\n[Part]\r\n  shop\\x = Мой сайт  \r\n");
    EXPECT_EQ(Store().ReadProblem(), "");
    EXPECT_EQ(Store().ReadSection("Part\\shop"), (SettingsSection{{"x", std::string("Мой сайт")}}));
}

// Texts that only look like Qt data are written so that they are none, and read back as texts.
TEST_F(QSettingsStoreTest, TextsNamingQtDataAreNoProblem) {
    const SettingsSection values = {{"a", std::string("@Variant(\\0\\0\\0\\t)")},
                                    {"b", std::string("x@Variant(")},
                                    {"c", std::vector<std::string>{"@Variant(", "y"}}};
    Store().ReplaceSection("Part\\shop", values);
    EXPECT_EQ(Store().ReadProblem(), "");
    EXPECT_EQ(ByName(Store().ReadSection("Part\\shop")), values);
}

TEST_F(QSettingsStoreTest, FileIsWrittenPlainlyForAPersonToRead) {
    Store().ReplaceSection("MainForm",
                           {{"<P>.Height", 585LL},
                            {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"shop", "blog"}}});
    Store().ReplaceSection("Part\\shop", {{"pnTop.edPath.<P>.Text", std::string("/srv/shop")}});
    const std::string text = tree_.ReadFile("config/Velmora.ini").value_or("");
    for (const char* line : {"%3CP%3E.Height=585\n", "pnTop.cbPart.%3CP%3E.Items=shop, blog\n",
                             "[Part]\nshop\\pnTop.edPath.%3CP%3E.Text=/srv/shop\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
    }
}

TEST_F(QSettingsStoreTest, HandWrittenValuesReadAsTextsAndLists) {
    tree_.WriteFile("config/Velmora.ini",
                    "[MainForm]\n"
                    "plain=just text\n"
                    "number=585\n"
                    "list=a, b\n"
                    "quoted=\"a, b\"\n"
                    "nothing=@Invalid()\n"
                    "tag-like=s3:kept\n");
    const SettingsSection expected = {
        {"list", std::vector<std::string>{"a", "b"}},
        {"nothing", std::vector<std::string>{}},
        {"number", std::string("585")},
        {"plain", std::string("just text")},
        {"quoted", std::string("a, b")},
        // A file with no format mark is an earlier version's, whose values were tagged.
        {"tag-like", std::string("kept")},
    };
    EXPECT_EQ(ByName(Store().ReadSection("MainForm")), expected);
}

TEST_F(QSettingsStoreTest, TaggedFileOfAnEarlierVersionIsReadAndRewrittenPlainly) {
    tree_.WriteFile("config/Velmora.ini",
                    "[MainForm]\n"
                    "%3CP%3E.Height=i0:585\n"
                    "pnTop.cbPart.%3CP%3E.Items=\"l6:[\\\"shop\\\",\\\"s3:x\\\"]\"\n"
                    "[Part/shop]\n"
                    "pnTop.edExt.%3CP%3E.Text=s0:htm\n"
                    "pnTop.edSite.%3CP%3E.Text=s3:s3://bucket\n"
                    "odd=q1:kept as it is\n");
    const SettingsSection main_form = {
        {"<P>.Height", 585LL},
        {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"shop", "s3:x"}}};
    const SettingsSection shop = {{"odd", std::string("q1:kept as it is")},
                                  {"pnTop.edExt.<P>.Text", std::string("htm")},
                                  {"pnTop.edSite.<P>.Text", std::string("s3://bucket")}};
    ASSERT_EQ(ByName(Store().ReadSection("MainForm")), main_form);
    ASSERT_EQ(ByName(Store().ReadSection("Part\\shop")), shop);

    Store().ReplaceSection("Part", {{"pnTop.edPath.<P>.Text", std::string("/srv")}});

    const std::string text = tree_.ReadFile("config/Velmora.ini").value_or("");
    for (const char* tag : {"i0:", "l6:", "s0:", "s3:s3:"}) {
        EXPECT_EQ(text.find(tag), std::string::npos) << tag << " left in:\n" << text;
    }
    // Read back by a later process: the file alone holds the values now.
    const std::string copy = tree_.Path("copy.ini");
    tree_.WriteFile("copy.ini", text);
    QSettingsStore later(QString::fromStdString(copy));
    EXPECT_EQ(ByName(later.ReadSection("Part\\shop")), shop);
    EXPECT_EQ(
        ByName(later.ReadSection("MainForm")),
        (SettingsSection{{"<P>.Height", std::string("585")},
                         {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"shop", "s3:x"}}}));
}

TEST_F(QSettingsStoreTest, UnwritableFileThrowsNamingTheFile) {
    struct Case {
        const char* what;
        std::string file;
    };
    tree_.MakeDir("settings-is-a-folder.ini");
    tree_.WriteFile("regular-file");
    const std::vector<Case> cases = {
        {"the file is a folder", tree_.Path("settings-is-a-folder.ini")},
        {"its folder is a regular file", tree_.Path("regular-file/Velmora.ini")},
    };
    for (const Case& c : cases) {
        const std::string message = ReplaceError(QSettingsStore(QString::fromStdString(c.file)));
        EXPECT_NE(message.find("Не удалось сохранить настройки «" + c.file + "»."),
                  std::string::npos)
            << c.what << ": " << message;
    }
}

TEST_F(QSettingsStoreTest, FailedSaveLeavesThePreviousFileWhole) {
    Store().ReplaceSection("MainForm", {{"<P>.Left", 1LL}});
    const std::optional<std::string> before = tree_.ReadFile("config/Velmora.ini");
    ASSERT_TRUE(before);
    {
        testing::ScopedPermissionChecks permission_checks;
        tree_.SetMode("config", 0555);
        EXPECT_NE(ReplaceError(Store()), "");
        tree_.SetMode("config", 0755);
    }
    EXPECT_EQ(tree_.ReadFile("config/Velmora.ini"), before);
    EXPECT_EQ(tree_.Names("config"), std::vector<std::string>{"Velmora.ini"});
}

// Ends the test program when the code in its scope blocks past `limit`: a hang fails the suite
// instead of stalling it.
class Deadline {
  public:
    explicit Deadline(std::chrono::seconds limit)
        : watchdog_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fputs("blocked past the deadline\n", stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~Deadline() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watchdog_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;  // last: it uses the members above
};

// What stands where the settings file should be; each case fails as root too.
struct UnreadableCase {
    const char* what;
    const char* file;    // under the tree
    const char* reason;  // in ReadProblem's message
};

class QSettingsStoreUnreadableTest : public QSettingsStoreTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(tree_.Path("fifo.ini").c_str(), 0600), 0);
        tree_.MakeDir("folder.ini");
        tree_.WriteFile("file-as-folder");
    }
    QSettingsStore At(const char* file) const {
        return QSettingsStore(QString::fromStdString(tree_.Path(file)));
    }

    const std::vector<UnreadableCase> cases_ = {
        {"a FIFO, which would block the opening", "fifo.ini", "не обычный файл"},
        {"a folder", "folder.ini", "папка"},
        {"a file where its folder should be", "file-as-folder/Velmora.ini", "Not a directory"},
    };
};

TEST_F(QSettingsStoreUnreadableTest, ReadProblemNamesTheFileAndTheReasonWithoutBlocking) {
    const Deadline deadline(std::chrono::seconds(5));
    for (const UnreadableCase& c : cases_) {
        SCOPED_TRACE(c.what);
        QSettingsStore store = At(c.file);
        const std::string problem = store.ReadProblem();
        EXPECT_EQ(problem.find("не удалось прочитать файл настроек «" + tree_.Path(c.file) + "»: "),
                  0u)
            << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // The window reads the same store: no settings, and no wait.
        EXPECT_TRUE(store.ReadSection("MainForm").empty());
    }
}

TEST_F(QSettingsStoreUnreadableTest, WritingRefusesWithoutBlockingAndLeavesItInPlace) {
    const Deadline deadline(std::chrono::seconds(5));
    for (const UnreadableCase& c : cases_) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplaceError(At(c.file))
                      .find("Не удалось сохранить настройки «" + tree_.Path(c.file) + "»."),
                  0u);
        EXPECT_THROW(At(c.file).DeleteSection("Part\\shop"), std::runtime_error);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(tree_.Path("fifo.ini").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(QSettingsStoreTest, MissingOrReadableFileHasNoReadProblem) {
    EXPECT_EQ(Store().ReadProblem(), "");  // no folder yet: a first start
    EXPECT_EQ(
        QSettingsStore(QString::fromStdString(tree_.Path("no/such/Velmora.ini"))).ReadProblem(),
        "");
    Store().ReplaceSection("MainForm", {{"<P>.Left", 1LL}});
    EXPECT_EQ(Store().ReadProblem(), "");
}

TEST(QSettingsStoreDefault, LivesInTheUsersConfigurationFolder) {
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestrune/Velmora.ini";
    EXPECT_EQ(QSettingsStore().FileName(), expected);
}

}  // namespace
}  // namespace velmora
