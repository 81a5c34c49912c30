#include "platform/windows_entry.h"

namespace velmora::windows_entry {
namespace {

// The values of winnt.h, which this file does not include.
constexpr std::uint32_t kAttributeDirectory = 0x10;      // FILE_ATTRIBUTE_DIRECTORY
constexpr std::uint32_t kAttributeDevice = 0x40;         // FILE_ATTRIBUTE_DEVICE
constexpr std::uint32_t kAttributeReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

constexpr std::uint32_t kTagMountPoint = 0xA0000003;   // IO_REPARSE_TAG_MOUNT_POINT (junction)
constexpr std::uint32_t kTagSymlink = 0xA000000C;      // IO_REPARSE_TAG_SYMLINK
constexpr std::uint32_t kTagAfUnix = 0x80000023;       // IO_REPARSE_TAG_AF_UNIX
constexpr std::uint32_t kTagLxFifo = 0x80000024;       // IO_REPARSE_TAG_LX_FIFO
constexpr std::uint32_t kTagLxCharacter = 0x80000025;  // IO_REPARSE_TAG_LX_CHR
constexpr std::uint32_t kTagLxBlock = 0x80000026;      // IO_REPARSE_TAG_LX_BLK
// Set in every tag whose reparse point names another entry (IsReparseTagNameSurrogate).
constexpr std::uint32_t kTagNameSurrogateBit = 0x20000000;

bool IsReparsePoint(std::uint32_t attributes) { return (attributes & kAttributeReparsePoint) != 0; }

// A reparse point that stands for something other than a file's data.
bool IsSpecialReparsePoint(std::uint32_t reparse_tag) {
    switch (reparse_tag) {
        case kTagAfUnix:
        case kTagLxFifo:
        case kTagLxCharacter:
        case kTagLxBlock:
            return true;
        default:
            // Another entry's name that the system does not follow when opening (WSL's links).
            return (reparse_tag & kTagNameSurrogateBit) != 0;
    }
}

}  // namespace

bool IsLink(std::uint32_t attributes, std::uint32_t reparse_tag) {
    return IsReparsePoint(attributes) &&
           (reparse_tag == kTagSymlink || reparse_tag == kTagMountPoint);
}

platform::EntryType FoundEntryType(std::uint32_t attributes, std::uint32_t reparse_tag) {
    if (IsLink(attributes, reparse_tag)) return platform::EntryType::kUnresolved;
    if ((attributes & kAttributeDevice) != 0 ||
        (IsReparsePoint(attributes) && IsSpecialReparsePoint(reparse_tag))) {
        return platform::EntryType::kOther;
    }
    return (attributes & kAttributeDirectory) != 0 ? platform::EntryType::kDirectory
                                                   : platform::EntryType::kFile;
}

}  // namespace velmora::windows_entry
