#include "list/robots_sitemap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "list/atomic_file.h"
#include "platform/directory.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

constexpr const char* kUrl = "https://example.org/sitemap.xml";

struct TextCase {
    std::string label;
    std::optional<std::string> existing;
    std::optional<std::string> expected;  // nullopt: the text names the list already
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << row.label; }

class RobotsTxtTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RobotsTxtTextTest, AddsTheLineKeepingEveryOtherByte) {
    const TextCase& row = GetParam();
    const std::optional<std::string_view> existing =
        row.existing ? std::optional<std::string_view>(*row.existing) : std::nullopt;
    EXPECT_EQ(RobotsTxtWithSitemap(existing, kUrl), row.expected);
}

const std::string kLine = std::string("Sitemap: ") + kUrl;

INSTANTIATE_TEST_SUITE_P(
    Texts, RobotsTxtTextTest,
    ::testing::Values(
        TextCase{"Missing", std::nullopt, "User-agent: *\nDisallow:\n" + kLine + "\n"},
        TextCase{"Empty", "", kLine + "\n"},
        TextCase{"LfEnded", "User-agent: *\nDisallow: /a\n",
                 "User-agent: *\nDisallow: /a\n" + kLine + "\n"},
        TextCase{"LfUnended", "User-agent: *\nDisallow: /a",
                 "User-agent: *\nDisallow: /a\n" + kLine + "\n"},
        TextCase{"CrLfEnded", "User-agent: *\r\nDisallow: /a\r\n",
                 "User-agent: *\r\nDisallow: /a\r\n" + kLine + "\r\n"},
        TextCase{"CrLfUnended", "User-agent: *\r\nDisallow: /a",
                 "User-agent: *\r\nDisallow: /a\r\n" + kLine + "\r\n"},
        // The first line end decides; the others stay as they are.
        TextCase{"MixedFirstLf", "a: b\nc: d\r\ne: f", "a: b\nc: d\r\ne: f\n" + kLine + "\n"},
        TextCase{"EndsWithLoneCr", "a: b\r\nc: d\r", "a: b\r\nc: d\r\n" + kLine + "\r\n"},
        TextCase{"ByteOrderMarkKept", "\xEF\xBB\xBFUser-agent: *\r\nDisallow:",
                 "\xEF\xBB\xBFUser-agent: *\r\nDisallow:\r\n" + kLine + "\r\n"},
        TextCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", "\xEF\xBB\xBF" + kLine + "\n"},
        TextCase{"OtherSitemapKept", "User-agent: *\nSitemap: https://example.org/other.xml\n",
                 "User-agent: *\nSitemap: https://example.org/other.xml\n" + kLine + "\n"},
        // Near misses name another list: a longer URL, other letter case in the URL, a comment.
        TextCase{"LongerUrl", "Sitemap: https://example.org/sitemap.xml.gz\n",
                 "Sitemap: https://example.org/sitemap.xml.gz\n" + kLine + "\n"},
        TextCase{"UrlInOtherCase", "Sitemap: https://example.org/SITEMAP.xml\n",
                 "Sitemap: https://example.org/SITEMAP.xml\n" + kLine + "\n"},
        TextCase{"CommentedOut", "# Sitemap: https://example.org/sitemap.xml\n",
                 "# Sitemap: https://example.org/sitemap.xml\n" + kLine + "\n"},
        TextCase{"OtherField", "Allow: https://example.org/sitemap.xml\n",
                 "Allow: https://example.org/sitemap.xml\n" + kLine + "\n"},
        TextCase{"Same", "User-agent: *\n" + kLine + "\n", std::nullopt},
        TextCase{"SameOtherCaseAndSpacing",
                 "User-agent: *\r\n \tsITEMAP \t:\t https://example.org/sitemap.xml \t\r\n",
                 std::nullopt},
        TextCase{"SameWithComment", "sitemap:https://example.org/sitemap.xml# the list",
                 std::nullopt},
        TextCase{"SameAfterByteOrderMark", "\xEF\xBB\xBFSitemap: https://example.org/sitemap.xml",
                 std::nullopt},
        // Scheme and host name the server in any letter case; the path is exact.
        TextCase{"SameInOtherHostCase", "Sitemap: HTTPS://Example.ORG/sitemap.xml\n", std::nullopt},
        TextCase{"SameAmongOthers",
                 "Sitemap: https://example.org/a.xml\rSitemap: https://example.org/sitemap.xml\r"
                 "Sitemap: https://example.org/b.xml\r",
                 std::nullopt}),
    [](const auto& param_info) { return param_info.param.label; });

struct DropCase {
    std::string label;
    std::string existing;
    std::vector<std::string> drop;
    std::optional<std::string> expected;  // nullopt: unchanged
};

void PrintTo(const DropCase& row, std::ostream* out) { *out << row.label; }

class RobotsTxtDropTest : public ::testing::TestWithParam<DropCase> {};

// The lines of parts a run removed go in the same edit that adds the list's line.
TEST_P(RobotsTxtDropTest, RemovesOnlyTheLinesNamingDroppedUrls) {
    const DropCase& row = GetParam();
    const EditedRobotsTxt edited =
        EditRobotsTxtText(row.existing, {.add = {kUrl}, .drop = row.drop});
    EXPECT_EQ(edited.text, row.expected);
}

const std::string kPart2 = "https://example.org/sitemap-2.txt";
const std::string kPart3 = "https://example.org/sitemap-3.txt";

INSTANTIATE_TEST_SUITE_P(
    Drops, RobotsTxtDropTest,
    ::testing::Values(DropCase{"DroppedLineGoesWithItsLineEnd",
                               "User-agent: *\r\nSitemap: " + kPart2 + "\r\n" + kLine + "\r\n",
                               {kPart2},
                               "User-agent: *\r\n" + kLine + "\r\n"},
                      DropCase{"OtherHostCaseDropped",
                               "a: b\nSitemap: HTTPS://EXAMPLE.org/sitemap-2.txt\n",
                               {kPart2},
                               "a: b\n" + kLine + "\n"},
                      DropCase{"OtherPathKept",
                               "Sitemap: https://example.org/Sitemap-2.txt\n" + kLine + "\n",
                               {kPart2},
                               std::nullopt},
                      DropCase{"CommentedLineKept",
                               "# Sitemap: " + kPart2 + "\n" + kLine + "\n",
                               {kPart2},
                               std::nullopt},
                      DropCase{"SeveralAndLastUnended",
                               kLine + "\nSitemap: " + kPart2 + "\nx: y\nSitemap: " + kPart3,
                               {kPart2, kPart3},
                               kLine + "\nx: y\n"},
                      DropCase{"AddedUrlIsNeverDropped", kLine + "\n", {kUrl}, std::nullopt}),
    [](const auto& param_info) { return param_info.param.label; });

// A robots.txt in a fresh tree, changed through the open folder as a run changes it.
class RobotsTxtFileTest : public ::testing::Test {
  protected:
    platform::Directory Open(const std::string& relative_folder = {}) const {
        const std::string path = FolderPath(relative_folder);
        platform::Directory folder;
        if (const std::error_code error = folder.Open(path)) {
            throw std::runtime_error("cannot open " + path + ": " + error.message());
        }
        return folder;
    }

    std::string FolderPath(const std::string& relative_folder = {}) const {
        return relative_folder.empty() ? tree_.root() : tree_.Path(relative_folder);
    }

    RobotsTxtResult Edit(const RobotsTxtEdit& edit = {.add = {kUrl}, .drop = {}},
                         const std::function<void()>& before_replace = {}) const {
        return EditRobotsTxt(Open(), FolderPath(), edit, before_replace);
    }

    TempTree tree_;
};

TEST_F(RobotsTxtFileTest, MissingFileIsCreated) {
    EXPECT_EQ(CheckRobotsTxt(Open(), FolderPath()), "");
    const RobotsTxtResult result = Edit();
    EXPECT_TRUE(result.created);
    EXPECT_THAT(result.added, ElementsAre(kUrl));
    EXPECT_EQ(result.left_alone, "");
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\nDisallow:\n" + kLine + "\n");
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, LineIsAddedToTheExistingFile) {
    const std::string old = "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /private/\r\n";
    tree_.WriteFile("robots.txt", old);
    const RobotsTxtResult result = Edit();
    EXPECT_FALSE(result.created);
    EXPECT_THAT(result.added, ElementsAre(kUrl));
    EXPECT_EQ(tree_.ReadFile("robots.txt"), old + kLine + "\r\n");
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, FileNamingTheListAlreadyIsNotRewritten) {
    const std::string old = "User-agent: *\nSITEMAP : " + std::string(kUrl) + "  # ours\n";
    tree_.WriteFile("robots.txt", old);
    constexpr long long kStamp = 951782400;  // a rewrite would give it the time of now
    tree_.SetModificationTime("robots.txt", kStamp);
    const auto stamp = std::filesystem::last_write_time(tree_.Path("robots.txt"));
    const RobotsTxtResult result = Edit();
    EXPECT_THAT(result.named, ElementsAre(kUrl));
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(tree_.ReadFile("robots.txt"), old);
    EXPECT_EQ(std::filesystem::last_write_time(tree_.Path("robots.txt")), stamp);
}

TEST_F(RobotsTxtFileTest, FileUpToTheLimitIsEdited) {
    const std::string at_limit = std::string(kMostEditedRobotsTxtBytes - 1, '#') + "\n";
    tree_.WriteFile("robots.txt", at_limit);
    EXPECT_EQ(CheckRobotsTxt(Open(), FolderPath()), "");
    EXPECT_THAT(Edit().added, ElementsAre(kUrl));
    EXPECT_EQ(tree_.ReadFile("robots.txt"), at_limit + kLine + "\n");
}

// The user's edit made between our read and our replace is read again, never lost.
TEST_F(RobotsTxtFileTest, EditMadeBeforeTheReplaceIsKept) {
    tree_.WriteFile("robots.txt", "User-agent: *\n");
    int calls = 0;
    const RobotsTxtResult result = Edit({.add = {kUrl}, .drop = {}}, [&] {
        if (calls++ == 0) tree_.WriteFile("robots.txt", "User-agent: *\nDisallow: /new/\n");
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result.left_alone, "");
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\nDisallow: /new/\n" + kLine + "\n");
}

// Two runs naming two lists in one robots.txt at once both keep their line, every round.
TEST_F(RobotsTxtFileTest, TwoEditsAtOnceKeepBothLines) {
    constexpr int kRounds = 50;
    const std::string one = "https://example.org/one.txt";
    const std::string two = "https://example.org/two.txt";
    for (int round = 0; round < kRounds; ++round) {
        tree_.WriteFile("robots.txt", "User-agent: *\n");
        RobotsTxtResult first;
        RobotsTxtResult second;
        std::thread other([&] { second = Edit({.add = {two}, .drop = {}}); });
        first = Edit({.add = {one}, .drop = {}});
        other.join();
        ASSERT_EQ(first.left_alone + second.left_alone, "") << "round " << round;
        const std::optional<std::string> text = tree_.ReadFile("robots.txt");
        ASSERT_TRUE(text);
        EXPECT_THAT(*text, ::testing::HasSubstr("Sitemap: " + one + "\n")) << "round " << round;
        EXPECT_THAT(*text, ::testing::HasSubstr("Sitemap: " + two + "\n")) << "round " << round;
    }
}

TEST_F(RobotsTxtFileTest, LinesOfRemovedPartsGoInTheSameEdit) {
    tree_.WriteFile("robots.txt", "Sitemap: " + kPart2 + "\nSitemap: " + kPart3 + "\n");
    const RobotsTxtResult result = Edit({.add = {kUrl}, .drop = {kPart3}});
    EXPECT_THAT(result.dropped, ElementsAre(kPart3));
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "Sitemap: " + kPart2 + "\n" + kLine + "\n");
}

}  // namespace
}  // namespace velmora
