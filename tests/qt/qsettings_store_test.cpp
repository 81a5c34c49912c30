/*
 * Saves and reads sections of named values through an INI file, and checks what happens when that
 * file is missing, malformed or can't be written. Sections form a tree with "\" between the
 * levels: replacing one leaves those below it alone, while deleting one takes them along. Reading
 * never complains, it just leaves out what it can't understand; a save that fails throws a
 * std::runtime_error with a message for the user.
 */
#include "qt/qsettings_store.h"

#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::TempTree;

// Each test gets a fresh tree. Store() makes a new object for the same path at every call, so
// values are never handed on inside one store object. The "config" folder isn't made here, so the
// first save has to create it.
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
        // An empty text means that the save went through, so tests expecting a failure must check
        // for a message.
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
    // All profiles are written before any is read. If two names led to the same group, the later
    // save would replace the earlier one, and reading the earlier name would return the wrong
    // text.
    for (const std::string& name : names) {
        Store().ReplaceSection("Part\\" + name, {{"pnTop.edPath.<P>.Text", name}});
    }
    for (const std::string& name : names) {
        const SettingsSection expected = {{"pnTop.edPath.<P>.Text", name}};
        EXPECT_EQ(Store().ReadSection("Part\\" + name), expected) << "profile '" << name << "'";
    }
}

TEST_F(QSettingsStoreTest, ValuesComeBackWithTheirKindAndOrder) {
    // Several rows would be mistaken for something else if only their text were kept: "123" must
    // stay text and not become a number, "i0:5" looks like the store's own encoding, and
    // "@Variant(1)" like that of QSettings. No items, one empty item and an empty text must also
    // stay three different values.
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
    EXPECT_EQ(Store().ReadSection("MainForm"), values);
}

TEST_F(QSettingsStoreTest, ReplaceDropsTheOldValuesButKeepsSectionsBelow) {
    Store().ReplaceSection("Part\\shop", {{"pnTop.edExt.<P>.Text", std::string("htm")}});
    Store().ReplaceSection("Part\\shop\\old", {{"kept", 1LL}});
    Store().ReplaceSection("Part", {{"a", 1LL}, {"b", 2LL}});
    // The second save of the same section must drop "a" and "b" rather than add "c" to them.
    Store().ReplaceSection("Part", {{"c", 3LL}});

    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"c", 3LL}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop"),
              (SettingsSection{{"pnTop.edExt.<P>.Text", std::string("htm")}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop\\old"), (SettingsSection{{"kept", 1LL}}));
}

TEST_F(QSettingsStoreTest, DeleteRemovesTheSectionAndEverythingBelowIt) {
    Store().ReplaceSection("Part", {{"own", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"v", 2LL}});
    Store().ReplaceSection("Part\\shop\\nested", {{"v", 3LL}});
    // Begins with the same letters as the deleted section but lies beside it, not below. Deleting
    // by a bare text prefix would take it too.
    Store().ReplaceSection("Part\\shop-2", {{"v", 4LL}});

    Store().DeleteSection("Part\\shop");
    // Deleting a section that was never stored must pass quietly; an exception here would fail the
    // test.
    Store().DeleteSection("Part\\never-stored");

    EXPECT_TRUE(Store().ReadSection("Part\\shop").empty());
    EXPECT_TRUE(Store().ReadSection("Part\\shop\\nested").empty());
    EXPECT_EQ(Store().ReadSection("Part\\shop-2"), (SettingsSection{{"v", 4LL}}));
    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"own", 1LL}}));
}

TEST_F(QSettingsStoreTest, MissingFileReadsAsEmpty) {
    EXPECT_TRUE(Store().ReadSection("MainForm").empty());
    // Reading alone must not create the file.
    EXPECT_FALSE(tree_.Exists("config/Velmora.ini"));
}

TEST_F(QSettingsStoreTest, MalformedFileReadsAsEmptyAndIsReplacedAtTheNextSave) {
    tree_.WriteFile("config/Velmora.ini",
                    "[MainForm\n%3CP%3E.Left=i0:5\n\x01\x02=\"unterminated\n[[]]]\n");
    // The damage must not reach the caller as an exception, and it must not block the save that
    // follows.
    EXPECT_TRUE(Store().ReadSection("MainForm").empty());

    Store().ReplaceSection("MainForm", {{"<P>.Left", 7LL}});
    EXPECT_EQ(Store().ReadSection("MainForm"), (SettingsSection{{"<P>.Left", 7LL}}));
}

// A stored value starts with its kind, as in "s3:kept". Lines without such a start, with an
// unknown kind, or with content that doesn't fit the kind, such as "twelve" for a number, are
// dropped one by one, so the good line after them still comes through.
TEST_F(QSettingsStoreTest, ValuesNotWrittenByTheStoreAreSkipped) {
    tree_.WriteFile("config/Velmora.ini",
                    "[MainForm]\n"
                    "plain=just text\n"
                    "list=a, b\n"
                    "number=i0:twelve\n"
                    "kind=q1:x\n"
                    "badlist=l2:[1,2]\n"
                    "variant=@Variant(\\0\\0\\0\\x7f)\n"
                    "good=s3:kept\n");
    EXPECT_EQ(Store().ReadSection("MainForm"), (SettingsSection{{"good", std::string("kept")}}));
}

TEST_F(QSettingsStoreTest, UnwritableFileThrowsNamingTheFile) {
    struct Case {
        const char* what;
        std::string file;
    };
    // These two stand in the way in different places: the first takes the file's own name, the
    // second takes the name of the folder that would hold it.
    tree_.MakeDir("settings-is-a-folder.ini");
    tree_.WriteFile("regular-file");
    const std::vector<Case> cases = {
        {"the file is a folder", tree_.Path("settings-is-a-folder.ini")},
        {"its folder is a regular file", tree_.Path("regular-file/Velmora.ini")},
    };
    for (const Case& c : cases) {
        const std::string message = ReplaceError(QSettingsStore(QString::fromStdString(c.file)));
        // The message must hold the full path as given. A save that wrongly succeeds gives an
        // empty message, so the text isn't found and the row fails.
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
        // Mode 0555 takes away the right to write to the folder, so no file can be created or
        // renamed in it.
        tree_.SetMode("config", 0555);
        // EXPECT and not ASSERT: the test must go on to the next line, which makes the folder
        // writable again even when this check fails.
        EXPECT_NE(ReplaceError(Store()), "");
        tree_.SetMode("config", 0755);
    }
    // Compares the raw bytes with those read before the failed save. A file that had vanished
    // would differ as well.
    EXPECT_EQ(tree_.ReadFile("config/Velmora.ini"), before);
    // The failed save must leave no temporary file behind.
    EXPECT_EQ(tree_.Names("config"), std::vector<std::string>{"Velmora.ini"});
}

TEST(QSettingsStoreDefault, LivesInTheUsersConfigurationFolder) {
    // The expected path is built from the environment at run time, so XDG_CONFIG_HOME has to be
    // set for the test run; when unset it would read as empty text, and the expected path would
    // start at the root folder.
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestrune/Velmora.ini";
    EXPECT_EQ(QSettingsStore().FileName(), expected);
}

}  // namespace
}  // namespace velmora
