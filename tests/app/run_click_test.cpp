#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "logic_fixture.h"
#include "platform/stop_request.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/files.h"
#include "texts/inputs.h"
#include "texts/run_report.h"
#include "texts/window.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A run of a profile named "site" over a small real folder.
class RunClickTest : public MainFormLogicTest {
  protected:
    void SetUp() override {
        tree_.WriteFile("index.htm");
        tree_.WriteFile("docs/about.htm");
        tree_.WriteFile("docs/notes.txt");
    }
    // Types `fields` into the window and a profile name into the box; a name with nothing
    // stored keeps the typed fields.
    void TypeProfile(const ProfileFields& fields, const std::string& name = "site") {
        ShowFields(fields);
        view_.SetPartText(name);
    }
    // The result of a run that wrote the list `file`, and the line naming it, both pointing at it.
    std::vector<LogLine> ResultLines(int count, const std::string& file,
                                     const char* format = texts::kFormatText) const {
        const std::string list = tree_.root() + file;
        return {
            InformationLine(
                FillTemplate(texts::kResult, {tree_.root(), static_cast<long long>(count)}), list),
            InformationLine(FillTemplate(texts::kListWritten, {list, format}), list)};
    }
    // The log: "...", then the lines of each part.
    static std::vector<LogLine> Log(std::initializer_list<std::vector<LogLine>> parts) {
        std::vector<LogLine> log;
        for (const std::vector<LogLine>& part : parts)
            log.insert(log.end(), part.begin(), part.end());
        return log;
    }

    TempTree tree_;
};

struct InputCase {
    const char* what;
    ProfileFields fields;  // "<root>" in path stands for the temp folder
    std::vector<LogLine> log;
};

TEST_F(RunClickTest, EachKindOfInputGivesItsLogLines) {
    const InputCase kCases[] = {
        {"empty folder",
         {"", "htm", "https://s.example", "list.txt"},
         {ErrorLine(texts::kNoFolder)}},
        {"blank folder",
         {"   ", "htm", "https://s.example", "list.txt"},
         {ErrorLine(texts::kNoFolder)}},
        {"missing folder",
         {"<root>nope", "htm", "https://s.example", "list.txt"},
         {ErrorLine(texts::kFolderMissing)}},
        {"blank extension",
         {"<root>", " ", "https://s.example", "list.txt"},
         {ErrorLine(texts::kNoExtension)}},
        {"empty site", {"<root>", "htm", "", "list.txt"}, {ErrorLine(texts::kNoSiteUrl)}},
        // The window refuses what velmora-list refuses: the run's own check.
        {"site without a scheme",
         {"<root>", "htm", "shop.example.ru", "list.txt"},
         {ErrorLine(FillTemplate(texts::kSiteUrlScheme, {"shop.example.ru/"}))}},
        {"site without a host",
         {"<root>", "htm", "http:///x", "list.txt"},
         {ErrorLine(FillTemplate(texts::kSiteUrlNoHost, {"http:///x/"}))}},
        {"blank file name",
         {"<root>", "htm", "https://s.example", " "},
         {ErrorLine(texts::kNoFileName)}},
    };
    for (const InputCase& c : kCases) {
        view_.log.clear();
        ProfileFields fields = c.fields;
        if (fields.path.starts_with("<root>")) fields.path = tree_.root() + fields.path.substr(6);
        TypeProfile(fields, c.what);
        logic_.btRunClick();
        EXPECT_THAT(view_.log, ElementsAreArray(c.log)) << c.what;
        EXPECT_THAT(view_.cursor_history, IsEmpty()) << c.what;
    }
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

TEST_F(RunClickTest, SiteUrlWarningsReachTheWindowsLogBeforeWorkBegins) {
    tree_.WriteFile("a b.htm");
    TypeProfile({tree_.root(), "htm", "https://s.example/#top", "list.txt"});
    logic_.btRunClick();
    EXPECT_THAT(
        view_.log,
        ElementsAreArray(
            Log({{WarningLine(FillTemplate(texts::kSiteUrlFragment, {"https://s.example/#top/"})),
                  InformationLine("...")},
                 ResultLines(3, "list.txt")})));
    // The same encoding as velmora-list: the window's list holds the escaped name.
    EXPECT_THAT(tree_.ReadFile("list.txt").value(),
                ::testing::HasSubstr("https://s.example/#top/a%20b.htm\r\n"));
}

TEST_F(RunClickTest, SuccessfulRunWritesListAndLogsTheCount) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    logic_.btRunClick();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "list.txt")})));
    EXPECT_THAT(view_.cursor_history, ElementsAre(true, false));
    EXPECT_GT(view_.pending_event_calls, 0);
    const auto list = tree_.ReadFile("list.txt");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("https://s.example/docs/about.htm\r\n"));
    EXPECT_THAT(*list, ::testing::HasSubstr("https://s.example/index.htm\r\n"));
}

TEST_F(RunClickTest, AListNamedXmlIsWrittenAsXml) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "sitemap.xml"});
    logic_.btRunClick();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log(
                    {{InformationLine("...")}, ResultLines(2, "sitemap.xml", texts::kFormatXml)})));
    const auto list = tree_.ReadFile("sitemap.xml");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("<loc>https://s.example/docs/about.htm</loc>"));
    EXPECT_THAT(*list, ::testing::HasSubstr("<lastmod>"));
}

TEST_F(RunClickTest, EmptyProfileNameGivesOneLineAndWritesNothing) {
    ShowFields({tree_.root(), "htm", "https://s.example", "list.txt"});
    view_.SetPartItems({"a", "b"});
    logic_.btRunClick();
    EXPECT_THAT(view_.log, ElementsAre(ErrorLine(texts::kNoPartChosen)));
    EXPECT_THAT(StoreWrites(), IsEmpty());
    EXPECT_THAT(view_.part_items, ElementsAre("a", "b"));
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct NameCase {
    const char* what;
    std::string name;
    std::string error;  // the one log line of a refused name; empty when the name runs
};

TEST_F(RunClickTest, NamesTheStoresCannotHoldAreRefusedBeforeAnythingIsStored) {
    const std::string kSeparator = texts::kSeparatorInPartName;
    const std::string kTooLong = FillTemplate(texts::kPartNameTooLong, {255LL});
    const NameCase kCases[] = {
        {"an ordinary name", "shop", ""},
        {"nested below shop", "shop\\ru", kSeparator},
        {"a slash", "a/b", kSeparator},
        {"255 characters", std::string(255, 'x'), ""},
        {"256 characters", std::string(256, 'x'), kTooLong},
        {"255 Cyrillic letters", Repeat("ж", 255), ""},
    };
    for (const NameCase& c : kCases) {
        MemorySettingsStore store;
        FakeMainView view;
        MainFormLogic logic(view, store);
        store.Put("Part\\shop", FieldSection({tree_.root(), "htm", "https://s.example", ""}));
        view.SetPartItems({"shop"});
        view.SetFieldText(Field::kPath, tree_.root());
        view.SetFieldText(Field::kSite, "https://s.example");
        view.SetFieldText(Field::kFile, "list.txt");
        view.SetPartText(c.name);
        logic.btRunClick();

        if (c.error.empty()) {
            // "shop" runs its stored fields, which name no file: the default list.
            const std::string file = c.name == "shop" ? "sitemap.txt" : "list.txt";
            EXPECT_THAT(view.log,
                        ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, file)})))
                << c.what;
            EXPECT_EQ(view.part_items.front(), c.name) << c.what;
            EXPECT_TRUE(store.Has("Part\\" + c.name)) << c.what;
            continue;
        }
        EXPECT_THAT(view.log, ElementsAre(ErrorLine(c.error))) << c.what;
        EXPECT_THAT(view.part_items, ElementsAre("shop")) << c.what;
        EXPECT_EQ(view.part_text, c.name) << c.what << ": the typed name stays to be mended";
        EXPECT_THAT(store.SectionNames(), ElementsAre("Part\\shop")) << c.what;
        EXPECT_THAT(store.Calls(), IsEmpty()) << c.what;
        EXPECT_THAT(view.cursor_history, IsEmpty()) << c.what;
    }
}

TEST_F(RunClickTest, EmptyItemSelectedIsNoPartChosen) {
    view_.SetPartItems({"", "a"});
    view_.SetPartIndex(0);
    ShowFields({tree_.root(), "htm", "https://s.example", "list.txt"});
    logic_.btRunClick();
    EXPECT_THAT(view_.log, ElementsAre(ErrorLine(texts::kNoPartChosen)));
    EXPECT_THAT(StoreWrites(), IsEmpty());
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

TEST_F(RunClickTest, NewNameCreatesProfileFromTheFieldsAndPutsItFirst) {
    view_.SetPartItems({"a"});
    TypeProfile({tree_.root(), "htm", "https://s.example", ""});
    logic_.btRunClick();
    EXPECT_THAT(view_.part_items, ElementsAre("site", "a"));
    EXPECT_EQ(view_.part_index, 0);
    EXPECT_EQ(StoredFields("Part\\site"),
              (ProfileFields{tree_.root(), "htm", "https://s.example", "sitemap.txt"}));
    EXPECT_TRUE(tree_.Exists("sitemap.txt"));
}

TEST_F(RunClickTest, RunningAStoredProfileUsesItsStoredValues) {
    PutProfile("Part\\C", {tree_.root(), "htm", "https://c.example", "c.txt"});
    view_.SetPartItems({"A", "B", "C"});
    view_.SetPartIndex(2);
    ShowFields({"/typed/over", "x", "https://typed.example", "typed.txt"});
    logic_.btRunClick();
    EXPECT_THAT(view_.part_items, ElementsAre("C", "A", "B"));
    EXPECT_EQ(view_.part_text, "C");
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "c.txt")})));
    EXPECT_TRUE(tree_.Exists("c.txt"));
    EXPECT_THAT(StoreWrites(), ElementsAre("replace Part\\C"));
}

TEST_F(RunClickTest, TypedNameInOtherCaseRunsTheExistingProfile) {
    PutProfile("Part\\my-site", {tree_.root(), "htm", "https://m.example", "m.txt"});
    view_.SetPartItems({"shop", "my-site"});
    view_.SetPartText("MY-SITE");
    logic_.btRunClick();
    EXPECT_THAT(view_.part_items, ElementsAre("my-site", "shop"));
    EXPECT_EQ(view_.part_text, "my-site");
    EXPECT_TRUE(tree_.Exists("m.txt"));
    EXPECT_FALSE(store_.Has("Part\\MY-SITE"));
}

TEST_F(RunClickTest, SeventeenthNameDropsTheBottomNameButKeepsItsSection) {
    std::vector<std::string> items;
    for (int i = 1; i <= 16; ++i) items.push_back("p" + std::to_string(i));
    PutProfile("Part\\p16", {"/srv/p16", "htm", "", ""});
    view_.SetPartItems(items);
    TypeProfile({"", "htm", "", ""});
    logic_.btRunClick();
    ASSERT_EQ(view_.part_items.size(), 16u);
    EXPECT_EQ(view_.part_items.front(), "site");
    EXPECT_EQ(view_.part_items.back(), "p15");
    EXPECT_TRUE(store_.Has("Part\\p16"));
}

struct WriteFailureCase {
    const char* what;
    const char* file_name;
};

TEST_F(RunClickTest, ListWriterFailureReachesTheErrorReportAndRestoresTheCursor) {
    tree_.MakeDir("taken.txt");
    const WriteFailureCase kCases[] = {
        {"missing subfolder", "nosuchdir/list.txt"},
        {"a directory in the way", "taken.txt"},
    };
    for (const WriteFailureCase& c : kCases) {
        view_.log.clear();
        view_.cursor_history.clear();
        view_.error_reports.clear();
        TypeProfile({tree_.root(), "htm", "https://s.example", c.file_name}, c.what);
        RunHandler(view_, [this] { logic_.btRunClick(); });
        ASSERT_EQ(view_.error_reports.size(), 1u) << c.what;
        EXPECT_FALSE(view_.error_reports[0].empty()) << c.what;
        EXPECT_THAT(view_.log, ElementsAre(InformationLine("..."))) << c.what;  // no result line
        EXPECT_THAT(view_.cursor_history, ElementsAre(true, false)) << c.what;
    }
}

TEST_F(RunClickTest, StopRequestDuringARunIsALogLineNotABoxAndKeepsTheOldList) {
    tree_.WriteFile("list.txt", "https://example.org/old.htm\r\n");
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    view_.on_pending_events = [] { platform::RequestStop(platform::StopRequest::kTerminate); };
    RunHandler(view_, [this] { logic_.btRunClick(); });
    platform::ClearStopRequest();
    EXPECT_THAT(view_.error_reports, ElementsAre());
    EXPECT_THAT(view_.log,
                ElementsAre(InformationLine("..."), WarningLine(texts::kRunInterrupted)));
    EXPECT_THAT(view_.cursor_history, ElementsAre(true, false));
    EXPECT_EQ(tree_.ReadFile("list.txt"), "https://example.org/old.htm\r\n");
}

TEST_F(RunClickTest, ClickDuringARunRunsNestedAndFinishesFirst) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    bool clicked = false;
    view_.on_pending_events = [&] {
        if (clicked) return;
        clicked = true;
        logic_.btRunClick();
    };
    logic_.btRunClick();
    EXPECT_THAT(view_.log, ElementsAreArray(Log({{InformationLine("..."), InformationLine("...")},
                                                 ResultLines(2, "list.txt"),
                                                 ResultLines(2, "list.txt")})));
    EXPECT_EQ(view_.cursor_history.back(), false);
}

}  // namespace
}  // namespace velmora::testing
