// How Windows errors reach the user: the texts that replace the system's own, and a list file
// that another program holds open.
#include "platform/windows_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/directory.h"
#include "platform/new_file.h"
#include "platform/utf16.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

constexpr char kInUse[] = "Файл занят другой программой";

TEST(WindowsError, AFileInUseIsSaidToBeHeldByAnotherProgram) {
    for (const DWORD code : {DWORD{ERROR_SHARING_VIOLATION}, DWORD{ERROR_LOCK_VIOLATION}}) {
        const std::error_code error = platform::WindowsError(code);
        EXPECT_EQ(error.message(), kInUse) << code;
        EXPECT_EQ(error, std::errc::device_or_resource_busy) << code;
        EXPECT_EQ(platform::SystemMessage(code), std::string(kInUse) + ".") << code;
    }
    // Other codes keep the system's words.
    EXPECT_NE(platform::WindowsError(ERROR_ACCESS_DENIED).message(), kInUse);
}

TEST(WindowsError, ACodeTheSystemHasNoTextForIsNamedInRussian) {
    constexpr DWORD kUnknown = 0x2FFFFFFF;  // no system text: a customer bit and no facility
    EXPECT_EQ(platform::WindowsError(kUnknown).message(), "ошибка Windows 805306367");
}

// The list file open in another program, with that program's sharing.
class HeldFile {
  public:
    HeldFile(const std::string& path, DWORD share)
        : handle_(::CreateFileW(ToWide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (held()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

std::error_code WriteList(const TempTree& tree, const std::string& content) {
    platform::Directory folder;
    if (std::error_code error = folder.Open(tree.root())) return error;
    platform::NewFile file;
    if (std::error_code error = file.Create(folder, ".velmora-")) return error;
    if (std::error_code error = file.WriteAll(content)) return error;
    return file.Publish("sitemap.txt");
}

TEST(WindowsError, AListHeldOpenByAnotherProgramIsInUseNotDenied) {
    const struct {
        DWORD share;
        const char* how;
    } rows[] = {
        {0, "not shared at all"},
        {FILE_SHARE_READ, "shared for reading, as an editor holds it"},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, "shared for reading and writing"},
    };
    for (const auto& row : rows) {
        TempTree tree;
        tree.WriteFile("sitemap.txt", "old\r\n");
        HeldFile holder(tree.Path("sitemap.txt"), row.share);
        ASSERT_TRUE(holder.held()) << row.how;

        const std::error_code error = WriteList(tree, "new\r\n");
        EXPECT_EQ(error.message(), kInUse) << row.how;
        EXPECT_EQ(error, std::errc::device_or_resource_busy) << row.how;
        EXPECT_THAT(tree.Names(), ElementsAre("sitemap.txt")) << row.how;

        // Once the other program lets go, the old list is there, and the same write goes
        // through.
        holder.Release();
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old\r\n") << row.how;
        EXPECT_FALSE(WriteList(tree, "new\r\n")) << row.how;
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), "new\r\n") << row.how;
    }
}

}  // namespace
}  // namespace velmora
