/*
 * Sorts directory entries by the attributes and reparse tag that Windows reports for them. The
 * rows give both numbers straight to two plain functions, FoundEntryType and IsLink, so the rules
 * are tested without such files on disk and on other systems as well. The two answers must agree:
 * in this table an entry is a link exactly when its type is left unresolved.
 */
#include "platform/windows_entry.h"

#include <gtest/gtest.h>

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace velmora {
namespace {

using platform::EntryType;

// Attributes and tags as a Windows directory read gives them.
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kDevice = 0x40;
constexpr std::uint32_t kArchive = 0x20;
// The tag counts only when this attribute is set. A plain file with kArchive and a FIFO tag but
// without 0x400 stays a file.
constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kJunction = 0xA0000003;
constexpr std::uint32_t kSymlink = 0xA000000C;
constexpr std::uint32_t kAfUnixSocket = 0x80000023;
constexpr std::uint32_t kWslFifo = 0x80000024;
constexpr std::uint32_t kWslCharacterDevice = 0x80000025;
constexpr std::uint32_t kWslBlockDevice = 0x80000026;
// Carries the same 0x20000000 bit as kSymlink and kJunction, by which Windows marks tags that
// stand for another name. Still it must come out as kOther and not as a link, so that bit alone
// can't decide.
constexpr std::uint32_t kWslSymlink = 0xA000001D;
// Cloud and deduplicated entries have a reparse tag but hold ordinary data, so they keep the type
// their directory attribute gives.
constexpr std::uint32_t kCloudPlaceholder = 0x9000001A;
constexpr std::uint32_t kDeduplicated = 0x80000013;

#if defined(_WIN32)  // the system's own names, where its headers have them
// The values are spelled out above so that the test builds without Windows headers. Where those
// headers exist, a wrong digit stops the build here.
static_assert(kDirectory == FILE_ATTRIBUTE_DIRECTORY && kDevice == FILE_ATTRIBUTE_DEVICE);
static_assert(kArchive == FILE_ATTRIBUTE_ARCHIVE && kReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(kJunction == IO_REPARSE_TAG_MOUNT_POINT && kSymlink == IO_REPARSE_TAG_SYMLINK);
static_assert(kAfUnixSocket == IO_REPARSE_TAG_AF_UNIX && kDeduplicated == IO_REPARSE_TAG_DEDUP);
#endif

TEST(WindowsEntry, OnlyFilesThatHoldDataAreFilesAndOnlyLinksAreResolved) {
    const struct {
        const char* what;
        std::uint32_t attributes;
        std::uint32_t tag;
        EntryType expected;
        bool link;
    } rows[] = {
        {"file", kArchive, 0, EntryType::kFile, false},
        {"folder", kDirectory, 0, EntryType::kDirectory, false},
        {"a tag without the reparse attribute means nothing", kArchive, kWslFifo, EntryType::kFile,
         false},
        {"symbolic link to a file", kArchive | kReparsePoint, kSymlink, EntryType::kUnresolved,
         true},
        {"symbolic link to a folder", kDirectory | kReparsePoint, kSymlink, EntryType::kUnresolved,
         true},
        {"junction", kDirectory | kReparsePoint, kJunction, EntryType::kUnresolved, true},
        {"device", kDevice, 0, EntryType::kOther, false},
        {"AF_UNIX socket", kArchive | kReparsePoint, kAfUnixSocket, EntryType::kOther, false},
        {"WSL FIFO", kArchive | kReparsePoint, kWslFifo, EntryType::kOther, false},
        {"WSL character device", kReparsePoint, kWslCharacterDevice, EntryType::kOther, false},
        {"WSL block device", kReparsePoint, kWslBlockDevice, EntryType::kOther, false},
        {"WSL symbolic link", kArchive | kReparsePoint, kWslSymlink, EntryType::kOther, false},
        {"cloud placeholder file", kArchive | kReparsePoint, kCloudPlaceholder, EntryType::kFile,
         false},
        {"cloud placeholder folder", kDirectory | kReparsePoint, kCloudPlaceholder,
         EntryType::kDirectory, false},
        {"deduplicated file", kArchive | kReparsePoint, kDeduplicated, EntryType::kFile, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(windows_entry::FoundEntryType(row.attributes, row.tag), row.expected) << row.what;
        EXPECT_EQ(windows_entry::IsLink(row.attributes, row.tag), row.link) << row.what;
    }
}

}  // namespace
}  // namespace velmora
