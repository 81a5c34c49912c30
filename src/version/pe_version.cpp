#include "version/pe_version.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "version/version_bytes.h"

namespace velmora {
namespace {

constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint64_t kPeOffsetField = 60;
constexpr std::uint64_t kFileHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t kNameIsStringFlag = 0x80000000u;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
constexpr std::uint64_t kFixedFileInfoSize = 52;
// UTF-16LE "VS_VERSION_INFO" with its terminating zero.
constexpr std::string_view kVersionKey{"V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32};

struct Section {
    std::uint32_t virtual_address = 0;
    std::uint32_t virtual_size = 0;
    std::uint64_t raw_offset = 0;
    std::uint64_t raw_size = 0;  // clipped to the file, so every byte of it can be read
    bool named_rsrc = false;
};

// The section table, or nullopt when the headers are not PE or the table does not fit the file.
std::optional<std::vector<Section>> ReadSections(const ByteView& bytes) {
    if (bytes.size() < kDosHeaderSize || !bytes.Matches(0, "MZ")) return std::nullopt;
    const std::uint64_t pe_offset = *bytes.U32(kPeOffsetField);
    if (!bytes.Matches(pe_offset, std::string_view("PE\0\0", 4))) return std::nullopt;
    const std::uint64_t file_header = pe_offset + 4;
    const auto count = bytes.U16(file_header + 2);
    // The optional header is 224 bytes in PE32 files but 240 in PE32+; the file header says.
    const auto optional_size = bytes.U16(file_header + 16);
    if (!count || !optional_size) return std::nullopt;
    const std::uint64_t table = file_header + kFileHeaderSize + *optional_size;
    if (!bytes.Contains(table, *count * kSectionHeaderSize)) return std::nullopt;

    std::vector<Section> sections;
    sections.reserve(*count);
    for (std::uint64_t i = 0; i < *count; ++i) {
        const std::uint64_t header = table + i * kSectionHeaderSize;
        Section section;
        section.named_rsrc = bytes.Matches(header, std::string_view(".rsrc\0\0\0", 8));
        section.virtual_size = *bytes.U32(header + 8);
        section.virtual_address = *bytes.U32(header + 12);
        section.raw_offset = *bytes.U32(header + 20);
        const std::uint64_t raw_size = *bytes.U32(header + 16);
        const std::uint64_t available =
            section.raw_offset < bytes.size() ? bytes.size() - section.raw_offset : 0;
        section.raw_size = std::min(raw_size, available);
        sections.push_back(section);
    }
    return sections;
}

// The section named ".rsrc"; the last section when none is (older tools put resources last).
std::optional<Section> FindResourceSection(const std::vector<Section>& sections) {
    for (const Section& section : sections) {
        if (section.named_rsrc) return section;
    }
    if (sections.empty()) return std::nullopt;
    return sections.back();
}

// File offset of `size` bytes at `rva`, when they lie inside one section's raw data.
std::optional<std::uint64_t> RvaToOffset(const std::vector<Section>& sections, std::uint64_t rva,
                                         std::uint64_t size) {
    for (const Section& section : sections) {
        if (rva < section.virtual_address) continue;
        const std::uint64_t delta = rva - section.virtual_address;
        if (delta <= section.raw_size && size <= section.raw_size - delta) {
            return section.raw_offset + delta;
        }
    }
    return std::nullopt;
}

// Resource directories point at each other with offsets from the start of the resource section.
class ResourceTree {
  public:
    ResourceTree(const ByteView& bytes, const Section& section)
        : bytes_(bytes), base_(section.raw_offset), size_(section.raw_size) {}

    std::optional<std::uint32_t> Stamp() const {
        if (!Fits(0, kDirectoryHeaderSize)) return std::nullopt;
        return bytes_.U32(base_ + 4);
    }

    // The entry field OffsetToData of the directory at `directory` whose id is `id`, or of its
    // first entry when `id` is nullopt.
    std::optional<std::uint32_t> Child(std::uint64_t directory,
                                       std::optional<std::uint32_t> id) const {
        if (!Fits(directory, kDirectoryHeaderSize)) return std::nullopt;
        const std::uint64_t count = std::uint64_t{*bytes_.U16(base_ + directory + 12)} +
                                    *bytes_.U16(base_ + directory + 14);
        const std::uint64_t entries = directory + kDirectoryHeaderSize;
        // A directory claiming more entries than the section holds is malformed as a whole.
        if (!Fits(entries, count * kDirectoryEntrySize)) return std::nullopt;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t entry = base_ + entries + i * kDirectoryEntrySize;
            const std::uint32_t name = *bytes_.U32(entry);
            if (!id || ((name & kNameIsStringFlag) == 0 && name == *id)) {
                return bytes_.U32(entry + 4);
            }
        }
        return std::nullopt;
    }

    // Follows an entry's OffsetToData that must lead to a subdirectory.
    static std::optional<std::uint64_t> Subdirectory(std::optional<std::uint32_t> target) {
        if (!target || (*target & kSubdirectoryFlag) == 0) return std::nullopt;
        return *target & ~kSubdirectoryFlag;
    }

    // RVA and size of the data entry that an entry's OffsetToData leads to.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Data(
        std::optional<std::uint32_t> target) const {
        if (!target || (*target & kSubdirectoryFlag) != 0) return std::nullopt;
        if (!Fits(*target, kDataEntrySize)) return std::nullopt;
        return std::pair{*bytes_.U32(base_ + *target), *bytes_.U32(base_ + *target + 4)};
    }

  private:
    bool Fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    ByteView bytes_;
    std::uint64_t base_;
    std::uint64_t size_;
};

// dwFileVersionMS/LS of the VS_VERSIONINFO block of `size` bytes at file offset `block`.
std::optional<FileVersion> ReadVersionBlock(const ByteView& bytes, std::uint64_t block,
                                            std::uint64_t size) {
    const auto length = bytes.U16(block);
    const auto value_length = bytes.U16(block + 2);
    if (!length || !value_length || *length > size) return std::nullopt;
    if (!bytes.Matches(block + 6, kVersionKey)) return std::nullopt;
    // The value starts at the next 32-bit boundary after the key.
    const std::uint64_t value = (6 + kVersionKey.size() + 3) / 4 * 4;
    if (*value_length < kFixedFileInfoSize || value + kFixedFileInfoSize > *length) {
        return std::nullopt;
    }
    if (bytes.U32(block + value) != kFixedFileInfoSignature) return std::nullopt;
    return FileVersion{*bytes.U32(block + value + 8), *bytes.U32(block + value + 12)};
}

}  // namespace

std::optional<FileVersion> ReadPeFileVersion(std::span<const std::uint8_t> image) {
    const ByteView bytes(image);
    const auto sections = ReadSections(bytes);
    if (!sections) return std::nullopt;
    const auto resources = FindResourceSection(*sections);
    if (!resources) return std::nullopt;
    const ResourceTree tree(bytes, *resources);
    const auto names = ResourceTree::Subdirectory(tree.Child(0, kRtVersion));
    if (!names) return std::nullopt;
    const auto languages = ResourceTree::Subdirectory(tree.Child(*names, std::nullopt));
    if (!languages) return std::nullopt;
    const auto data = tree.Data(tree.Child(*languages, std::nullopt));
    if (!data) return std::nullopt;
    const auto block = RvaToOffset(*sections, data->first, data->second);
    if (!block) return std::nullopt;
    return ReadVersionBlock(bytes, *block, data->second);
}

std::optional<std::uint32_t> ReadPeResourceStamp(std::span<const std::uint8_t> image) {
    const ByteView bytes(image);
    const auto sections = ReadSections(bytes);
    if (!sections) return std::nullopt;
    const auto resources = FindResourceSection(*sections);
    if (!resources) return std::nullopt;
    return ResourceTree(bytes, *resources).Stamp();
}

}  // namespace velmora
