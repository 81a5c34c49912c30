#include "list/robots_sitemap.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "list/atomic_file.h"
#include "platform/directory.h"
#include "platform/new_file.h"
#include "platform/stop_request.h"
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
                      DropCase{"AddedUrlIsNeverDropped", kLine + "\n", {kUrl}, std::nullopt},
                      DropCase{"LaterLinesMarkDoesNotBecomeTheFiles",
                               "Sitemap: " + kPart2 + "\n\xEF\xBB\xBFSitemap: " + kPart3 + "\n",
                               {kPart2, kPart3},
                               "\n\xEF\xBB\xBFSitemap: " + kPart3 + "\n" + kLine + "\n"}),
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

// A stop does not wait out another run's lock: the list is in place, robots.txt stays as it was.
TEST_F(RobotsTxtFileTest, StopWhileAnotherRunHoldsTheLockLeavesTheFileAsItWas) {
    tree_.WriteFile("robots.txt", "User-agent: *\n");
    // The other run holds the lock on a thread of its own: on Windows a mutex is its owning
    // thread's to take again.
    std::promise<bool> held;
    std::promise<void> release;
    std::thread other_run([&] {
        platform::FolderLock lock;
        bool taken = false;
        const std::error_code error = lock.TryLock(Open(), taken);
        held.set_value(!error && taken);
        release.get_future().wait();
    });
    const bool taken = held.get_future().get();
    platform::RequestStop(platform::StopRequest::kTerminate);
    const auto start = std::chrono::steady_clock::now();
    const RobotsTxtResult result = taken ? Edit() : RobotsTxtResult{};
    const auto waited = std::chrono::steady_clock::now() - start;
    platform::ClearStopRequest();
    release.set_value();
    other_run.join();
    ASSERT_TRUE(taken);
    EXPECT_THAT(result.left_alone, ::testing::HasSubstr("остановка"));
    EXPECT_TRUE(result.added.empty());
    // The lock's own bound is 10 s: far below it, however slow the machine.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\n");
}

TEST_F(RobotsTxtFileTest, LinesOfRemovedPartsGoInTheSameEdit) {
    tree_.WriteFile("robots.txt", "Sitemap: " + kPart2 + "\nSitemap: " + kPart3 + "\n");
    const RobotsTxtResult result = Edit({.add = {kUrl}, .drop = {kPart3}});
    EXPECT_THAT(result.dropped, ElementsAre(kPart3));
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "Sitemap: " + kPart2 + "\n" + kLine + "\n");
}

// Access is never widened: when what guards the old file cannot be copied, it stays as it was.
TEST_F(RobotsTxtFileTest, FileWhoseAttributesCannotBeKeptIsLeftAsItWas) {
    tree_.WriteFile("robots.txt", "User-agent: *\n");
    platform::FailExtendedAttributeCopies(true);
    const RobotsTxtResult result = Edit();
    platform::FailExtendedAttributeCopies(false);
    EXPECT_NE(result.left_alone, "");  // the system's reason
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\n");
    EXPECT_THAT(tree_.Names(), ElementsAre("robots.txt"));
}

#if !defined(_WIN32)  // POSIX only: links, FIFOs, flags and attributes made by the tests
// Makes a file immutable for the test's time; even root cannot replace it then.
class ImmutableFlag {
  public:
    explicit ImmutableFlag(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            held_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ImmutableFlag() {
        int flags = 0;
        if (held_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;
    bool held() const { return held_; }

  private:
    int fd_;
    bool held_ = false;
};

struct KindCase {
    std::string label;
    // Makes site/robots.txt; "outside/notes" holds "notes\n" before it is called.
    std::function<void(const TempTree&)> make;
    bool refused;         // true: an error before the list; false: left alone with a warning
    std::string because;  // part of the reason
};

void PrintTo(const KindCase& row, std::ostream* out) { *out << row.label; }

class RobotsTxtKindTest : public ::testing::TestWithParam<KindCase> {
  protected:
    TempTree tree_;
};

// Nothing but a regular file of the folder with one name is edited; nothing outside is touched.
TEST_P(RobotsTxtKindTest, IsRefusedOrLeftAloneAndNothingIsTouched) {
    VELMORA_SKIP_WITHOUT_LINKS();
    const KindCase& row = GetParam();
    tree_.WriteFile("outside/notes", "notes\n");
    tree_.MakeDir("site");
    row.make(tree_);
    std::optional<ImmutableFlag> immutable;
    if (row.label == "Immutable") {
        immutable.emplace(tree_.Path("site/robots.txt"));
        if (!immutable->held()) GTEST_SKIP() << "this file system has no immutable flag";
    }
    const std::string folder_path = tree_.Path("site/");
    platform::Directory folder;
    ASSERT_FALSE(folder.Open(folder_path));
    const auto before = std::filesystem::symlink_status(tree_.Path("site/robots.txt")).type();
    if (row.refused) {
        try {
            CheckRobotsTxt(folder, folder_path);
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.path(), folder_path + "robots.txt");
            EXPECT_THAT(error.reason(), ::testing::HasSubstr(row.because));
        }
    } else {
        EXPECT_THAT(CheckRobotsTxt(folder, folder_path), ::testing::HasSubstr(row.because));
    }
    const RobotsTxtResult result = EditRobotsTxt(folder, folder_path, {.add = {kUrl}, .drop = {}});
    EXPECT_THAT(result.left_alone, ::testing::HasSubstr(row.because));
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(tree_.ReadFile("outside/notes"), "notes\n");
    EXPECT_EQ(std::filesystem::symlink_status(tree_.Path("site/robots.txt")).type(), before);
    EXPECT_THAT(tree_.Names("site"), ElementsAre("robots.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RobotsTxtKindTest,
    ::testing::Values(
        KindCase{"LinkOutsideAbsolute",
                 [](const TempTree& tree) {
                     tree.MakeSymlink("site/robots.txt", tree.Path("outside/notes"));
                 },
                 false, "это ссылка"},
        KindCase{
            "LinkOutsideRelative",
            [](const TempTree& tree) { tree.MakeSymlink("site/robots.txt", "../outside/notes"); },
            false, "это ссылка"},
        KindCase{"HardLink",
                 [](const TempTree& tree) {
                     ASSERT_EQ(::link(tree.Path("outside/notes").c_str(),
                                      tree.Path("site/robots.txt").c_str()),
                               0);
                 },
                 false, "жёсткие ссылки: 2"},
        KindCase{"DanglingLink",
                 [](const TempTree& tree) { tree.MakeSymlink("site/robots.txt", "gone.txt"); },
                 true, "ссылка на отсутствующий файл"},
        KindCase{"LinkToDevice",
                 [](const TempTree& tree) { tree.MakeSymlink("site/robots.txt", "/dev/null"); },
                 true, "ссылка не на обычный файл"},
        KindCase{"Folder",
                 [](const TempTree& tree) { tree.WriteFile("site/robots.txt/inside", "x"); }, true,
                 "это папка"},
        KindCase{"Fifo",
                 [](const TempTree& tree) {
                     ASSERT_EQ(::mkfifo(tree.Path("site/robots.txt").c_str(), 0600), 0);
                 },
                 true, "не обычный файл"},
        KindCase{"OverTheLimit",
                 [](const TempTree& tree) {
                     tree.WriteFile("site/robots.txt",
                                    std::string(kMostEditedRobotsTxtBytes + 1, '#'));
                 },
                 true, "больше 4 МиБ"},
        KindCase{"Immutable",
                 [](const TempTree& tree) { tree.WriteFile("site/robots.txt", "User-agent: *\n"); },
                 true, "защищён от изменений"}),
    [](const auto& param_info) { return param_info.param.label; });

// An attribute set on the test's file, or a skip when the file system takes none.
bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

// The access ACL as the kernel stores it: version 2, then (tag, permissions, id) entries.
std::string AccessAcl(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

TEST_F(RobotsTxtFileTest, AclAndAttributesAreKeptAndTheMaskStaysTheMask) {
    tree_.WriteFile("robots.txt", "User-agent: *\n");
    const std::string path = tree_.Path("robots.txt");
    ::chmod(path.c_str(), 0640);
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    // user::rw- user:4242:rw- group::r-- mask::r-- other::---
    const std::string acl = AccessAcl(
        {{0x01, 6, kNoId}, {0x02, 6, 4242}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
    if (!SetAttribute(path, "system.posix_acl_access", acl)) {
        GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
    }
    if (!SetAttribute(path, "user.origin", "deploy")) {
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    }
    const RobotsTxtResult result = Edit();
    ASSERT_EQ(result.left_alone, "");
    EXPECT_EQ(tree_.ReadFile("robots.txt"), "User-agent: *\n" + kLine + "\n");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(path, "user.origin"), "deploy");
    EXPECT_EQ(tree_.Mode("robots.txt") & 0777, 0640u);  // group r--: the mask, not widened
}

// What the folder's default ACL gives new files is not what the old file had.
TEST_F(RobotsTxtFileTest, InheritedAclIsNotAddedToAFileThatHadNone) {
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const std::string wide = AccessAcl(
        {{0x01, 6, kNoId}, {0x02, 7, 4242}, {0x04, 6, kNoId}, {0x10, 7, kNoId}, {0x20, 6, kNoId}});
    if (!SetAttribute(tree_.root(), "system.posix_acl_default", wide)) {
        GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
    }
    tree_.WriteFile("robots.txt", "User-agent: *\n");
    const std::string path = tree_.Path("robots.txt");
    ::removexattr(path.c_str(), "system.posix_acl_access");
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(Edit().left_alone, "");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(tree_.Mode("robots.txt") & 0777, 0600u);
}
#endif

}  // namespace
}  // namespace velmora
