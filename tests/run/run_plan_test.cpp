/*
 * Feeds MakeRunPlan raw run inputs over temporary folders and checks what comes back: either one
 * problem, with its kind and its log line, or a plan with the inputs parsed. ProblemOf and PlanOf
 * unwrap that two-way result, the first going on after a wrong outcome and the second ending the
 * test with an exception. The expected texts are built from the same templates the run uses, apart
 * from a few written out in full. The last test hands a plan on to BuildUrlList, to show that the
 * run stays with the folder the plan opened.
 */
#include "run/run_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/paths.h"
#include "run/report_text.h"
#include "run/url_list.h"
#include "support/log_line_printer.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/inputs.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using testing::TempTree;

// The problem MakeRunPlan gives; a failed check when it gives a plan.
InputProblem ProblemOf(const RunInputs& inputs, const ListOptions& options = {}) {
    PlanOrProblem made = MakeRunPlan(inputs, options);
    // The pointer leads into the local variant, so the problem has to be moved out of it;
    // returning *problem alone would copy it.
    if (auto* problem = std::get_if<InputProblem>(&made)) return std::move(*problem);
    // ADD_FAILURE records the failure and goes on, which a function returning a value needs: the
    // ASSERT macros work only in functions returning void. The caller then compares against an
    // empty problem.
    ADD_FAILURE() << "a plan was made";
    return {};
}

// The plan MakeRunPlan gives; throws when it gives a problem, so that the test stops there.
RunPlan PlanOf(const RunInputs& inputs, const ListOptions& options = {}) {
    PlanOrProblem made = MakeRunPlan(inputs, options);
    // The exception carries the problem's log line, so the report of a stopped test tells which
    // input was refused.
    if (auto* problem = std::get_if<InputProblem>(&made))
        throw std::runtime_error(ProblemLine(*problem).text);
    return std::get<RunPlan>(std::move(made));
}

// The checks run in the order folder, extension, site URL, file name, and the first to fail
// decides. The first row leaves all four inputs empty and still gives only kNoFolder; later rows
// make one more input good each time. Blanks count as nothing: " \t" is no folder and " " no
// extension.
TEST(MakeRunPlan, TheFirstFailingCheckGivesItsKindAndLine) {
    TempTree tree;
    // Serves twice: it makes the site folder, and its own path is given as a folder in one row,
    // where a file counts as a missing folder.
    tree.WriteFile("site/index.htm");
    // A file whose text is no URL list; the last row names it as the list and must be refused, so
    // that it is not replaced.
    tree.WriteFile("site/notes.txt", "not a list");
    const std::string site = tree.Path("site");
    const struct {
        RunInputs inputs;
        InputProblemKind kind;
        std::string line;
    } rows[] = {
        {{"", "", "", ""}, InputProblemKind::kNoFolder, texts::kNoFolder},
        {{" \t", "htm", "http://s/", "l.txt"}, InputProblemKind::kNoFolder, texts::kNoFolder},
        {{tree.Path("none"), "", "", ""}, InputProblemKind::kFolderMissing, texts::kFolderMissing},
        {{tree.Path("site/index.htm"), "htm", "http://s/", "l.txt"},
         InputProblemKind::kFolderMissing,
         texts::kFolderMissing},
        {{site, " ", "", ""}, InputProblemKind::kNoExtension, texts::kNoExtension},
        {{site, "htm", "", ""}, InputProblemKind::kNoSiteUrl, texts::kNoSiteUrl},
        {{site, "htm", "ftp://s.org", ""},
         InputProblemKind::kSiteUrlInvalid,
         FillTemplate(texts::kSiteUrlScheme, {"ftp://s.org/"})},
        {{site, "htm", "http:///x", ""},
         InputProblemKind::kSiteUrlInvalid,
         FillTemplate(texts::kSiteUrlNoHost, {"http:///x/"})},
        // Shown as it would go into the list: a pasted newline never splits the line.
        {{site, "htm", "ex.org/a\nb", ""},
         InputProblemKind::kSiteUrlInvalid,
         "Ошибка: URL сайта «ex.org/a%0Ab/» должен начинаться с http:// или https://."},
        {{site, "htm", "http://s.org", " "}, InputProblemKind::kNoFileName, texts::kNoFileName},
        {{site, "htm", "http://s.org", "../l.txt"},
         InputProblemKind::kFileLeavesFolder,
         texts::kFileLeavesFolder},
        // Leaving the folder is told before what the name would replace.
        {{site, "htm", "http://s.org", "../site/robots.txt"},
         InputProblemKind::kFileLeavesFolder,
         texts::kFileLeavesFolder},
        {{site, "htm", "http://s.org", "robots.txt"},
         InputProblemKind::kListName,
         FillTemplate(texts::kListWouldReplaceRobotsTxt, {tree.Path("site/robots.txt")})},
        {{site, "htm", "http://s.org", "notes.txt"},
         InputProblemKind::kListName,
         FillTemplate(texts::kFileIsNoList, {tree.Path("site/notes.txt")})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const InputProblem problem = ProblemOf(row.inputs);
        EXPECT_EQ(problem.kind, row.kind);
        // Compares the whole log line with an error line made from the row's text, so the line's
        // kind counts as well as its words.
        EXPECT_EQ(ProblemLine(problem), ErrorLine(row.line));
    }
}

// A list that goes to a stream names no file: the name is not judged.
TEST(MakeRunPlan, AListOnAStreamHasItsNameUnchecked) {
    TempTree tree;
    tree.WriteFile("index.htm");
    std::ostringstream out;
    ListOptions options;
    options.stream = &out;
    // Built with the platform's own separator, so the name climbs out of the folder on every
    // system. For a list written to a file, such a name gives kFileLeavesFolder.
    const std::string climbing = std::string("..") + platform::kPathSeparator + "x.txt";
    for (const std::string& name : {std::string("-"), climbing, std::string("robots.txt")}) {
        SCOPED_TRACE(name);
        // PlanOf throws if the name is refused, so reaching the comparison already shows that it
        // was let through; the comparison adds that it was kept as given.
        EXPECT_EQ(PlanOf({tree.root(), "htm", "http://s.org", name}, options).file_name, name);
    }
}

#if !defined(_WIN32)
TEST(MakeRunPlan, AFolderWhoseEntriesCannotBeReadIsAProblemWithTheSystemsReason) {
    TempTree tree;
    tree.WriteFile("site/a.htm");
    // 0333 leaves write and search permission but takes reading away: the folder exists and can be
    // entered, yet its entries cannot be listed. That is why the kind is kFolderUnreadable and not
    // kFolderMissing.
    tree.SetMode("site", 0333);
    // Declared outside the block because the guard must be gone before the mode is set back, while
    // the expectations below still need the problem.
    InputProblem problem;
    {
        // Root may list a folder whatever its mode bits say, so the call is made inside this
        // guard's scope.
        testing::ScopedPermissionChecks permission_checks;
        problem = ProblemOf({tree.Path("site"), "", "", ""});
    }
    // Comes before the expectations, so the folder can be read and removed again whatever they
    // find.
    tree.SetMode("site", 0755);
    EXPECT_EQ(problem.kind, InputProblemKind::kFolderUnreadable);
    EXPECT_EQ(problem.folder, tree.Path("site/"));
    EXPECT_EQ(problem.reason, "Permission denied");
    EXPECT_EQ(ProblemLine(problem).text, FillTemplate(texts::kLocalFolderUnreadable,
                                                      {tree.Path("site/"), "Permission denied"}));
}
#endif

TEST(MakeRunPlan, ParsesEachInputOnce) {
    TempTree tree;
    tree.WriteFile("site/index.htm");
    ListOptions options;
    // The outer bars give empty items, which must match nothing: were an empty text looked for, it
    // would be found in every name, "_vti_cnf" included. "draft" matches anywhere in a name, as in
    // "my-draft.htm".
    options.patterns = "|draft|";
    const RunPlan plan = PlanOf(
        {"  " + tree.Path("site") + " ", " htm| HTML ", " https://пример.рф/a ", " map.xml "},
        options);
    EXPECT_EQ(plan.folder, tree.Path("site/"));
    EXPECT_TRUE(plan.root.is_open());
    // The input " htm| HTML " is split at the bar and each item trimmed. The items keep the case
    // they were typed in, while matching ignores it, so "a.Html" is a page.
    EXPECT_THAT(plan.extensions.items(), ElementsAre("htm", "HTML"));
    EXPECT_TRUE(plan.extensions.Matches("a.Html"));
    EXPECT_FALSE(plan.extensions.Matches("a.txt"));
    EXPECT_TRUE(plan.exclusions.Matches("my-draft.htm"));
    EXPECT_FALSE(plan.exclusions.Matches("_vti_cnf"));  // the patterns given replace the fixed ones
    EXPECT_EQ(plan.site_url, "https://пример.рф/a/");
    EXPECT_EQ(plan.file_name, "map.xml");
    // Chosen by the name, as typed: an XML list, whose URLs are ASCII.
    EXPECT_EQ(plan.options.format, ListFormat::kXml);
    EXPECT_EQ(plan.non_ascii, NonAscii::kEncode);
    // Both URLs come from one input: site_url keeps the letters as typed, and list_site_url has
    // the host in Punycode, since this list must be ASCII. Both have gained the closing slash.
    EXPECT_EQ(plan.list_site_url, "https://xn--e1afmkfd.xn--p1ai/a/");
    EXPECT_THAT(plan.warnings, ::testing::IsEmpty());
}

// A format asked for wins over the file name, and with none asked the name's ending decides. An
// XML list is always encoded, a text list only when ascii is set. So "map.txt" keeps "пример.рф"
// in one row and has it in Punycode in the next.
TEST(MakeRunPlan, ChoosesTheFormatAndTheNonAsciiRuleOnce) {
    TempTree tree;
    tree.WriteFile("index.htm");
    std::ostringstream out;
    const struct {
        std::optional<ListFormat> asked;
        const char* file_name;
        bool ascii;
        bool to_stream;
        ListFormat format;
        NonAscii non_ascii;
        const char* list_site_url;
    } rows[] = {
        {std::nullopt, "map.txt", false, false, ListFormat::kText, NonAscii::kKeep,
         "https://пример.рф/"},
        {std::nullopt, "map.txt", true, false, ListFormat::kText, NonAscii::kEncode,
         "https://xn--e1afmkfd.xn--p1ai/"},
        {std::nullopt, "map.xml", false, false, ListFormat::kXml, NonAscii::kEncode,
         "https://xn--e1afmkfd.xn--p1ai/"},
        {ListFormat::kText, "map.xml", false, false, ListFormat::kText, NonAscii::kKeep,
         "https://пример.рф/"},
        {ListFormat::kXml, "map.txt", false, false, ListFormat::kXml, NonAscii::kEncode,
         "https://xn--e1afmkfd.xn--p1ai/"},
        {std::nullopt, "map.xml", false, true, ListFormat::kText, NonAscii::kKeep,
         "https://пример.рф/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file_name);
        ListOptions options;
        options.ascii = row.ascii;
        // Only the plan chooses: what the caller's options say is not read.
        options.format = row.format == ListFormat::kXml ? ListFormat::kText : ListFormat::kXml;
        // On a stream the name does not choose the format: the last row has "map.xml" and still
        // gets a text list with its letters kept.
        if (row.to_stream) options.stream = &out;
        RunInputs inputs{tree.root(), "htm", "https://пример.рф", row.file_name};
        inputs.format = row.asked;
        const RunPlan plan = PlanOf(inputs, options);
        EXPECT_EQ(plan.options.format, row.format);
        EXPECT_EQ(plan.non_ascii, row.non_ascii);
        EXPECT_EQ(plan.list_site_url, row.list_site_url);
    }
}

TEST(MakeRunPlan, WarningsComeWithTheirKindsInTheOrderTheyAreLogged) {
    TempTree tree;
    tree.WriteFile("index.htm");
    // The extension input splits into "tar.gz", an empty item and "*.htm". The warnings go by kind
    // and not by place, so the empty item in the middle is told third. The space in the site URL
    // gives the fourth.
    const RunPlan plan = PlanOf({tree.root(), "tar.gz||*.htm", "http://s.org/a b", "l.txt"});
    EXPECT_THAT(
        plan.warnings,
        ElementsAre(Field(&InputWarning::kind, InputWarningKind::kExtensionHasDot),
                    Field(&InputWarning::kind, InputWarningKind::kExtensionLooksLikePattern),
                    Field(&InputWarning::kind, InputWarningKind::kEmptyExtensionItem),
                    Field(&InputWarning::kind, InputWarningKind::kSiteUrl)));
    EXPECT_EQ(plan.warnings[0].value, "tar.gz");
    EXPECT_EQ(plan.warnings[1].value, "*.htm");
    // An empty item has no text to show, so its warning carries the whole input instead.
    EXPECT_EQ(plan.warnings[2].value, "tar.gz||*.htm");
    EXPECT_THAT(InputWarningLine(plan.warnings[2]).text, ::testing::HasSubstr("«tar.gz||*.htm»"));
}

#if !defined(_WIN32)  // POSIX only: the run works in the open folder; Windows opens by path
// The walk and the list go through the folder the plan opened, not through its path again.
TEST(MakeRunPlan, TheRunKeepsToTheFolderOpenedForThePlan) {
    TempTree tree;
    tree.WriteFile("site/index.htm");
    const RunPlan plan = PlanOf({tree.Path("site"), "htm", "http://s.org", "sitemap.txt"});
    // On POSIX an open folder stays the same folder when it is renamed, so the plan's root now
    // leads to "moved".
    std::filesystem::rename(tree.Path("site"), tree.Path("moved"));
    tree.WriteFile("site/other.htm");  // the path now names another folder
    const UrlListResult result = BuildUrlList(plan);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(tree.ReadFile("moved/sitemap.txt"), "http://s.org/index.htm\r\n");
    // The new folder under the old path gets no list, and its page was not counted above.
    EXPECT_THAT(tree.Names("site"), ElementsAre("other.htm"));
}
#endif

}  // namespace
}  // namespace velmora
