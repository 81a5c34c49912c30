#include "list/robots_sitemap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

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
        TextCase{"SameAmongOthers",
                 "Sitemap: https://example.org/a.xml\rSitemap: https://example.org/sitemap.xml\r"
                 "Sitemap: https://example.org/b.xml\r",
                 std::nullopt}),
    [](const auto& param_info) { return param_info.param.label; });

// A robots.txt in a fresh tree, changed through the open folder as a run changes it.
class RobotsTxtFileTest : public ::testing::Test {
  protected:
    RobotsTxtChange Add(const std::string& relative_folder = {}) const {
        const std::string path =
            relative_folder.empty() ? tree_.root() : tree_.Path(relative_folder);
        platform::Directory folder;
        if (const std::error_code error = folder.Open(path)) {
            throw std::runtime_error("cannot open " + path + ": " + error.message());
        }
        return AddSitemapToRobotsTxt(folder, path, kUrl);
    }

    TempTree tree_;
};

TEST_F(RobotsTxtFileTest, MissingFileIsCreated) {
    EXPECT_EQ(Add(), RobotsTxtChange::kCreated);
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\nDisallow:\n" + kLine + "\n");
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, LineIsAddedToTheExistingFile) {
    const std::string old = "\xEF\xBB\xBFUser-agent: *\r\nDisallow: /private/\r\n";
    tree_.WriteFile("robots.txt", old);
    EXPECT_EQ(Add(), RobotsTxtChange::kAdded);
    EXPECT_EQ(tree_.ReadFile("robots.txt"), old + kLine + "\r\n");
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, FileNamingTheListAlreadyIsNotRewritten) {
    const std::string old = "User-agent: *\nSITEMAP : " + std::string(kUrl) + "  # ours\n";
    tree_.WriteFile("robots.txt", old);
    constexpr long long kStamp = 951782400;  // a rewrite would give it the time of now
    tree_.SetModificationTime("robots.txt", kStamp);
    const auto stamp = std::filesystem::last_write_time(tree_.Path("robots.txt"));
    EXPECT_EQ(Add(), RobotsTxtChange::kAlreadyNamed);
    EXPECT_EQ(tree_.ReadFile("robots.txt"), old);
    EXPECT_EQ(std::filesystem::last_write_time(tree_.Path("robots.txt")), stamp);
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

// Cutting a large file would lose the user's rules: the edge is read whole, one byte more is not.
TEST_F(RobotsTxtFileTest, FileUpToTheLimitIsEditedALargerOneIsRefusedUntouched) {
    const std::string at_limit = std::string(kMostEditedRobotsTxtBytes - 1, '#') + "\n";
    tree_.WriteFile("robots.txt", at_limit);
    EXPECT_EQ(Add(), RobotsTxtChange::kAdded);
    EXPECT_EQ(tree_.ReadFile("robots.txt"), at_limit + kLine + "\n");

    const std::string over = std::string(kMostEditedRobotsTxtBytes, '#') + "\n";
    tree_.WriteFile("robots.txt", over);
    try {
        Add();
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.path(), tree_.Path("robots.txt"));
        EXPECT_THAT(error.what(), ::testing::StartsWith("Не удалось прочитать файл «" +
                                                        tree_.Path("robots.txt") + "»: "));
    }
    EXPECT_EQ(tree_.ReadFile("robots.txt"), over);
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, FolderNamedRobotsTxtIsAnErrorAndStays) {
    tree_.WriteFile("robots.txt/inside.txt", "x");
    try {
        Add();
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.path(), tree_.Path("robots.txt"));
#if !defined(_WIN32)  // Windows gives its own reason for a folder opened as a file
        EXPECT_EQ(
            std::string(error.what()),
            "Не удалось прочитать файл «" + tree_.Path("robots.txt") + "»: это не обычный файл");
#endif
    }
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
    EXPECT_THAT(tree_.Names("robots.txt"), ElementsAre("inside.txt"));
    EXPECT_EQ(tree_.ReadFile("robots.txt/inside.txt"), "x");
}

#if !defined(_WIN32)  // POSIX only: links made by the tests
TEST_F(RobotsTxtFileTest, LinkedFileGetsTheLineAndTheLinkStays) {
    VELMORA_SKIP_WITHOUT_LINKS();
    tree_.WriteFile("deploy/robots.txt", "User-agent: *\nDisallow:");
    tree_.MakeDir("site");
    tree_.MakeSymlink("site/robots.txt", "../deploy/robots.txt");
    EXPECT_EQ(Add("site/"), RobotsTxtChange::kAdded);
    EXPECT_EQ(tree_.ReadFile("deploy/robots.txt"), "User-agent: *\nDisallow:\n" + kLine + "\n");
    EXPECT_THAT(tree_.Names("deploy"), ElementsAre("robots.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(tree_.Path("site/robots.txt")));
    EXPECT_EQ(std::filesystem::read_symlink(tree_.Path("site/robots.txt")), "../deploy/robots.txt");
    EXPECT_THAT(tree_.Names("site"), ElementsAre("robots.txt"));
}

TEST_F(RobotsTxtFileTest, DanglingLinkIsRefusedAndNothingIsMade) {
    VELMORA_SKIP_WITHOUT_LINKS();
    tree_.MakeSymlink("robots.txt", "gone.txt");
    EXPECT_THROW(Add(), WriteError);
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(tree_.Path("robots.txt")));
}
#endif

}  // namespace
}  // namespace velmora
