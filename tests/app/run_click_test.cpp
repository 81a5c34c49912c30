/*
 * Clicks the run button over a small real folder and checks what the user and the disk get: log
 * lines, busy cursor, profile list, stored fields and the written list. Each parameterised test
 * runs twice, with the run on a thread of its own and on the window's thread. In the second case
 * btRunClick returns only after the run, so anything that must happen meanwhile is hung on
 * on_pending_events; in the first it is called straight after the click. FinishRun comes before
 * the checks in both. Stop requests belong to the whole process, so a test must not leave one
 * behind for the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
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

// Where the window's run goes: a window that queues posted tasks gets it on a thread of its
// own, one without a queue on its own thread. Both behave the same to the user.
enum class RunPlace { kBesideTheWindow, kOnTheWindowsThread };

// GoogleTest appends this to the test's name, which may hold only letters, digits and underscores,
// so the words are run together.
std::string PrintPlace(const ::testing::TestParamInfo<RunPlace>& info) {
    return info.param == RunPlace::kBesideTheWindow ? "BesideTheWindow" : "OnTheWindowsThread";
}

// A run of a profile named "site" over a small real folder.
class RunClickTest : public MainFormLogicTest, public ::testing::WithParamInterface<RunPlace> {
  protected:
    // Two of the three files end in .htm, which is the count of 2 expected by most tests below;
    // notes.txt is there to be left out.
    void SetUp() override {
        view_.queue_posts = Beside();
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
    static bool Beside() { return GetParam() == RunPlace::kBesideTheWindow; }
    // The busy cursor of a run that walked: only a run on the window's thread holds it.
    std::vector<bool> WalkCursor() const {
        // True is the cursor turning busy and false its return. A run refused before the walk
        // leaves no entries in either place, so such tests expect an empty history instead.
        return Beside() ? std::vector<bool>{} : std::vector<bool>{true, false};
    }
    // Clicks «Создать» and waits for the run to end.
    void Run() {
        logic_.btRunClick();
        FinishRun();
    }
    // Holds the walk at its first entry until a stop is recorded, so that whatever asks for the
    // stop surely meets the run still going.
    void HoldTheWalkUntilAStop() {
        on_walk_entry_ = [] {
            // The deadline turns a stop that never comes into a failed check: the walk goes on,
            // the run ends normally and the log differs, where an endless wait would hang the
            // tests.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            // Once a stop is pending the loop ends at once, so later entries are not delayed.
            while (platform::PendingStopRequest() == platform::StopRequest::kNone &&
                   std::chrono::steady_clock::now() < give_up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
    }
    // The result of a run that wrote the list `file`, and the line naming it, both pointing at it.
    std::vector<LogLine> ResultLines(int count, const std::string& file,
                                     const char* format = texts::kFormatText) const {
        // The root already ends with a separator, so a file name is simply appended to it.
        const std::string list = tree_.root() + file;
        return {
            InformationLine(
                FillTemplate(texts::kResult, {tree_.root(), static_cast<long long>(count)}), list),
            InformationLine(FillTemplate(texts::kListWritten, {list, format}), list)};
    }
    // The log: "...", then the lines of each part.
    static std::vector<LogLine> Log(std::initializer_list<std::vector<LogLine>> parts) {
        // Joins the parts into one flat vector, since ElementsAreArray compares line by line; the
        // "..." is passed as a part like the others.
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

// These inputs are refused before any work: the log holds the error alone, without the "..." line
// that opens a run.
TEST_P(RunClickTest, EachKindOfInputGivesItsLogLines) {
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
        // "<root>" is 6 characters long, so "<root>nope" becomes the temp folder's path followed
        // by "nope". The empty and blank paths do not start with it and stay as they are.
        if (fields.path.starts_with("<root>")) fields.path = tree_.root() + fields.path.substr(6);
        // The case's description serves as a profile name of its own, so fields stored under an
        // earlier name cannot replace the ones typed here.
        TypeProfile(fields, c.what);
        Run();
        EXPECT_THAT(view_.log, ElementsAreArray(c.log)) << c.what;
        // The history is not cleared between cases, so a single busy cursor would fail this case
        // and those after it.
        EXPECT_THAT(view_.cursor_history, IsEmpty()) << c.what;
    }
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

TEST_P(RunClickTest, SiteUrlWarningsReachTheWindowsLogBeforeWorkBegins) {
    // A third .htm page beside the two from SetUp, hence the count of 3; its space shows whether
    // names are escaped.
    tree_.WriteFile("a b.htm");
    TypeProfile({tree_.root(), "htm", "https://s.example/#top", "list.txt"});
    Run();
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

TEST_P(RunClickTest, SuccessfulRunWritesListAndLogsTheCount) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    Run();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "list.txt")})));
    EXPECT_EQ(view_.cursor_history, WalkCursor());
    // One pair means that the window was told once that the run began and once that it ended.
    EXPECT_THAT(view_.running_history, ElementsAre(true, false));
    // Only a run on the window's thread lets the window's events run; the other leaves it free.
    EXPECT_EQ(view_.pending_event_calls > 0, !Beside());
    const auto list = tree_.ReadFile("list.txt");
    // Stops the test here when there is no list, because the lines below dereference the optional.
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("https://s.example/docs/about.htm\r\n"));
    EXPECT_THAT(*list, ::testing::HasSubstr("https://s.example/index.htm\r\n"));
}

// The file name's extension alone chooses the format: the fields are otherwise those of the plain
// text run.
TEST_P(RunClickTest, AListNamedXmlIsWrittenAsXml) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "sitemap.xml"});
    Run();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log(
                    {{InformationLine("...")}, ResultLines(2, "sitemap.xml", texts::kFormatXml)})));
    const auto list = tree_.ReadFile("sitemap.xml");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("<loc>https://s.example/docs/about.htm</loc>"));
    EXPECT_THAT(*list, ::testing::HasSubstr("<lastmod>"));
}

// Names in the list are no choice by themselves: with nothing selected or typed the run is
// refused, and the list keeps its order.
TEST_P(RunClickTest, EmptyProfileNameGivesOneLineAndWritesNothing) {
    ShowFields({tree_.root(), "htm", "https://s.example", "list.txt"});
    view_.SetPartItems({"a", "b"});
    Run();
    EXPECT_THAT(view_.log, ElementsAre(ErrorLine(texts::kNoPartChosen)));
    EXPECT_THAT(StoreWrites(), IsEmpty());
    EXPECT_THAT(view_.part_items, ElementsAre("a", "b"));
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

// Takes a string and not a char, because a Cyrillic letter is more than one byte in UTF-8 and
// std::string(count, char) cannot repeat it.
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

// The limit counts characters, not bytes: 255 Cyrillic letters take 510 bytes and still run, while
// 256 Latin letters are refused. Separators are refused because names become part of a section
// name: "shop\ru" would give "Part\shop\ru", a section below that of "shop".
TEST_P(RunClickTest, NamesTheStoresCannotHoldAreRefusedBeforeAnythingIsStored) {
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
        // Every case gets a fresh store, view and logic, so the names and calls checked below come
        // from this case alone.
        MemorySettingsStore store;
        FakeMainView view;
        MainFormLogic logic(view, store);
        store.Put("Part\\shop", FieldSection({tree_.root(), "htm", "https://s.example", ""}));
        view.SetPartItems({"shop"});
        view.SetFieldText(Field::kPath, tree_.root());
        view.SetFieldText(Field::kSite, "https://s.example");
        view.SetFieldText(Field::kFile, "list.txt");
        view.queue_posts = Beside();
        view.SetPartText(c.name);
        logic.btRunClick();
        // Runs the tasks posted to this case's own view until its logic is idle. This has to
        // happen before the two go out of scope; a refused name is idle at once.
        ASSERT_TRUE(view.RunPostedUntil([&logic] { return !logic.Running(); })) << c.what;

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
        // Nothing was created for the refused name, not even an empty section.
        EXPECT_THAT(store.SectionNames(), ElementsAre("Part\\shop")) << c.what;
        // Put above leaves no trace in Calls, so an empty list means that the click did not write
        // to the store.
        EXPECT_THAT(store.Calls(), IsEmpty()) << c.what;
        EXPECT_THAT(view.cursor_history, IsEmpty()) << c.what;
    }
}

// Here an item is selected, at the valid index 0, but its text is empty; the text decides, not the
// index.
TEST_P(RunClickTest, EmptyItemSelectedIsNoPartChosen) {
    view_.SetPartItems({"", "a"});
    view_.SetPartIndex(0);
    ShowFields({tree_.root(), "htm", "https://s.example", "list.txt"});
    Run();
    EXPECT_THAT(view_.log, ElementsAre(ErrorLine(texts::kNoPartChosen)));
    EXPECT_THAT(StoreWrites(), IsEmpty());
    EXPECT_FALSE(tree_.Exists("list.txt"));
}

TEST_P(RunClickTest, NewNameCreatesProfileFromTheFieldsAndPutsItFirst) {
    view_.SetPartItems({"a"});
    TypeProfile({tree_.root(), "htm", "https://s.example", ""});
    Run();
    EXPECT_THAT(view_.part_items, ElementsAre("site", "a"));
    EXPECT_EQ(view_.part_index, 0);
    // The file field was left empty, and the default name is stored with the profile, not merely
    // used for this run.
    EXPECT_EQ(StoredFields("Part\\site"),
              (ProfileFields{tree_.root(), "htm", "https://s.example", "sitemap.txt"}));
    EXPECT_TRUE(tree_.Exists("sitemap.txt"));
}

// For a name with a stored section the stored fields win over those in the window, which here name
// a folder and a list that must not be used.
TEST_P(RunClickTest, RunningAStoredProfileUsesItsStoredValues) {
    PutProfile("Part\\C", {tree_.root(), "htm", "https://c.example", "c.txt"});
    view_.SetPartItems({"A", "B", "C"});
    view_.SetPartIndex(2);
    ShowFields({"/typed/over", "x", "https://typed.example", "typed.txt"});
    Run();
    // The profile that ran moves from the third place to the first, and the others keep their
    // order.
    EXPECT_THAT(view_.part_items, ElementsAre("C", "A", "B"));
    EXPECT_EQ(view_.part_text, "C");
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "c.txt")})));
    EXPECT_TRUE(tree_.Exists("c.txt"));
    EXPECT_THAT(StoreWrites(), ElementsAre("replace Part\\C"));
}

// Names are matched without regard to case, and the stored spelling wins: the box shows "my-site"
// afterwards and no second section appears.
TEST_P(RunClickTest, TypedNameInOtherCaseRunsTheExistingProfile) {
    PutProfile("Part\\my-site", {tree_.root(), "htm", "https://m.example", "m.txt"});
    view_.SetPartItems({"shop", "my-site"});
    view_.SetPartText("MY-SITE");
    Run();
    EXPECT_THAT(view_.part_items, ElementsAre("my-site", "shop"));
    EXPECT_EQ(view_.part_text, "my-site");
    EXPECT_TRUE(tree_.Exists("m.txt"));
    EXPECT_FALSE(store_.Has("Part\\MY-SITE"));
}

// The list holds 16 names. "site" goes in front of p1 to p16, which makes 17, and p16 falls off
// the end; only the list forgets it, its stored fields remain.
TEST_P(RunClickTest, SeventeenthNameDropsTheBottomNameButKeepsItsSection) {
    std::vector<std::string> items;
    for (int i = 1; i <= 16; ++i) items.push_back("p" + std::to_string(i));
    PutProfile("Part\\p16", {"/srv/p16", "htm", "", ""});
    view_.SetPartItems(items);
    // The empty path makes this run end with an error, yet the name still takes its place at the
    // top.
    TypeProfile({"", "htm", "", ""});
    Run();
    ASSERT_EQ(view_.part_items.size(), 16u);
    EXPECT_EQ(view_.part_items.front(), "site");
    EXPECT_EQ(view_.part_items.back(), "p15");
    EXPECT_TRUE(store_.Has("Part\\p16"));
}

// The separator a failure names a list's path with.
#ifdef _WIN32
constexpr char kPathSeparator[] = "\\";
#else
constexpr char kPathSeparator[] = "/";
#endif

// The name typed and the name reported are kept apart because "nosuchdir/list.txt" is typed with a
// slash, while the failure shows the path with the platform's separator.
struct WriteFailureCase {
    const char* what;
    const char* file_name;
    std::string named;  // the file the failure names, below the folder
};

TEST_P(RunClickTest, ListWriterFailureEndsTheLogWithAnErrorLineAndReachesTheErrorReport) {
    // A directory of that name cannot be opened as a file, so writing the list fails although its
    // folder exists.
    tree_.MakeDir("taken.txt");
    const WriteFailureCase kCases[] = {
        {"missing subfolder", "nosuchdir/list.txt",
         std::string("nosuchdir") + kPathSeparator + "list.txt"},
        {"a directory in the way", "taken.txt", "taken.txt"},
    };
    for (const WriteFailureCase& c : kCases) {
        view_.log.clear();
        view_.cursor_history.clear();
        view_.error_reports.clear();
        TypeProfile({tree_.root(), "htm", "https://s.example", c.file_name}, c.what);
        // On the window's thread the whole run, and so its failure, falls within this click;
        // beside the window the failure arrives later, while FinishRun waits. The checks below are
        // the same for both.
        RunHandler(view_, [this] { logic_.btRunClick(); });
        FinishRun();
        // An assertion and not an expectation, because the next lines index into the vector.
        ASSERT_EQ(view_.error_reports.size(), 1u) << c.what;
        const std::string list = tree_.root() + c.named;
        EXPECT_THAT(view_.error_reports[0], ::testing::HasSubstr(list)) << c.what;
        // The «...» is followed by the failure, named as velmora-list names it; no result line.
        ASSERT_EQ(view_.log.size(), 2u) << c.what;
        EXPECT_EQ(view_.log[0], InformationLine("...")) << c.what;
        EXPECT_EQ(view_.log[1].kind, LogKind::kError) << c.what;
        // Only the beginning is compared: the reason after the colon differs between the two
        // cases.
        EXPECT_THAT(view_.log[1].text,
                    ::testing::StartsWith("Ошибка: не удалось записать файл «" + list + "»: "))
            << c.what;
        // The cursor must return to normal after a failure too, since the walk had already turned
        // it busy.
        EXPECT_EQ(view_.cursor_history, WalkCursor()) << c.what;
    }
}

// The stop comes from the platform layer, as at the end of the program, and not from the window's
// button. It counts as an interruption, so nothing goes to the error reports.
TEST_P(RunClickTest, StopRequestDuringARunIsALogLineNotABoxAndKeepsTheOldList) {
    tree_.WriteFile("list.txt", "https://example.org/old.htm\r\n");
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    on_walk_entry_ = [] { platform::RequestStop(platform::StopRequest::kTerminate); };
    RunHandler(view_, [this] { logic_.btRunClick(); });
    FinishRun();
    // The test made this request itself, so it withdraws it; left pending, it would reach the runs
    // of later tests.
    platform::ClearStopRequest();
    EXPECT_THAT(view_.error_reports, ElementsAre());
    EXPECT_THAT(view_.log,
                ElementsAre(InformationLine("..."), WarningLine(texts::kRunInterrupted)));
    EXPECT_EQ(view_.cursor_history, WalkCursor());
    // The old content is still there, so an interrupted run neither empties nor partly overwrites
    // the list.
    EXPECT_EQ(tree_.ReadFile("list.txt"), "https://example.org/old.htm\r\n");
}

TEST_P(RunClickTest, ClickDuringARunStartsNone) {
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    // Clicks from inside the run, where the window's events are handled. Beside the window there
    // are no such calls, so the block below clicks instead.
    view_.on_pending_events = [this] { logic_.btRunClick(); };  // on the window's thread
    logic_.btRunClick();
    if (Beside()) {
        // This holds even if the thread has already finished: the end of a run reaches the logic
        // as a posted task, and none is run before FinishRun.
        EXPECT_TRUE(logic_.Running());
        view_.SetPartText("other");
        logic_.btRunClick();  // before the run's end has reached the window
        EXPECT_EQ(view_.part_text, "other") << "a click during a run touches no profile";
    }
    FinishRun();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "list.txt")})));
    // A second run would add another pair here and further lines to the log.
    EXPECT_THAT(view_.running_history, ElementsAre(true, false));
    EXPECT_THAT(view_.part_items, ElementsAre("site"));
}

TEST_P(RunClickTest, StopEndsTheRunKeepsTheOldListAndTheWindowRunsAgain) {
    const std::string kOld = "https://example.org/old.htm\r\n";
    tree_.WriteFile("list.txt", kOld);
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    // Without the hold, a run over three small files could be over before the stop is asked for,
    // and the test would depend on timing.
    HoldTheWalkUntilAStop();
    view_.on_pending_events = [this] { logic_.btStopClick(); };
    logic_.btRunClick();
    // The other place needs no call here: its run ended inside btRunClick, stopped by the handler
    // set above.
    if (Beside()) logic_.btStopClick();
    FinishRun();
    EXPECT_THAT(view_.log,
                ElementsAre(InformationLine("..."), WarningLine(texts::kRunInterrupted)));
    EXPECT_EQ(tree_.ReadFile("list.txt"), kOld);
    EXPECT_THAT(view_.error_reports, IsEmpty());
    EXPECT_EQ(view_.close_now_calls, 0) << "a window's stop is not the program's end";
    // The logic withdraws the request it made once the run has ended; the test does not clear it.
    EXPECT_EQ(platform::PendingStopRequest(), platform::StopRequest::kNone);

    // The stop was the run's only: the next one lists as usual.
    on_walk_entry_ = nullptr;
    // Both hooks have to go before the second run: this one would stop it again on the window's
    // thread, and the walk's hook would hold it for 30 seconds beside the window.
    view_.on_pending_events = nullptr;
    view_.log.clear();
    Run();
    EXPECT_THAT(view_.log,
                ElementsAreArray(Log({{InformationLine("...")}, ResultLines(2, "list.txt")})));
    EXPECT_THAT(tree_.ReadFile("list.txt").value_or(""), ::testing::HasSubstr("index.htm"));
    EXPECT_THAT(view_.running_history, ElementsAre(true, false, true, false));
}

// A stop with no run to receive it must not stay pending, or it would end the next run as soon as
// that began. Closing is allowed at once, as there is nothing to wait for.
TEST_P(RunClickTest, StopWithoutARunDoesNothing) {
    logic_.btStopClick();
    EXPECT_EQ(platform::PendingStopRequest(), platform::StopRequest::kNone);
    EXPECT_TRUE(logic_.FormCloseQuery());
    EXPECT_EQ(view_.close_now_calls, 0);
}

// FormCloseQuery answers false while a run is going and asks it to stop; when the run has ended,
// the logic closes the window itself through the view.
TEST_P(RunClickTest, CloseDuringARunStopsItAndClosesOnceItHasEnded) {
    const std::string kOld = "https://example.org/old.htm\r\n";
    tree_.WriteFile("list.txt", kOld);
    TypeProfile({tree_.root(), "htm", "https://s.example", "list.txt"});
    HoldTheWalkUntilAStop();
    bool asked = false;
    view_.on_pending_events = [&] {
        // The events are handled repeatedly during a run. std::exchange returns the old value
        // while setting the flag, so the first call goes on to ask and the later ones return.
        if (std::exchange(asked, true)) return;
        EXPECT_FALSE(logic_.FormCloseQuery());
    };
    logic_.btRunClick();
    if (Beside()) {
        EXPECT_FALSE(logic_.FormCloseQuery());
        EXPECT_FALSE(logic_.FormCloseQuery()) << "asked twice, it still waits for the run";
    }
    FinishRun();
    // Two refused closes beside the window still lead to a single close.
    EXPECT_EQ(view_.close_now_calls, 1);
    EXPECT_EQ(view_.log.back(), WarningLine(texts::kRunInterrupted));
    EXPECT_EQ(tree_.ReadFile("list.txt"), kOld);
    EXPECT_TRUE(logic_.FormCloseQuery()) << "the close that follows goes ahead";
}

// GoogleTest runs a TEST_P only for the values given here, so a new RunPlace has to be added to
// this list as well as to PrintPlace.
INSTANTIATE_TEST_SUITE_P(BothPlaces, RunClickTest,
                         ::testing::Values(RunPlace::kBesideTheWindow,
                                           RunPlace::kOnTheWindowsThread),
                         PrintPlace);

}  // namespace
}  // namespace velmora::testing
