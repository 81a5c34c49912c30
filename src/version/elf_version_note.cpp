#include "version/elf_version_note.h"

#include <string>

#include "version/version_bytes.h"

namespace velmora {
namespace {

constexpr std::uint8_t kClass32 = 1;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint64_t kNoteHeaderSize = 12;
constexpr std::uint64_t kDescriptorSize = 12;

// Where a header table is described in the file header, and where a note area's type, file
// range and alignment sit inside one of its headers.
struct TableLayout {
    std::uint64_t table_offset, entry_size, count;  // fields of the ELF file header
    std::uint64_t min_entry_size;
    std::uint32_t note_type;                            // SHT_NOTE or PT_NOTE
    std::uint64_t type, file_offset, file_size, align;  // fields of one header
};

struct ElfLayout {
    bool is64;
    TableLayout sections;
    TableLayout segments;
};

constexpr ElfLayout kElf32{
    .is64 = false,
    .sections = {.table_offset = 0x20,
                 .entry_size = 0x2E,
                 .count = 0x30,
                 .min_entry_size = 40,
                 .note_type = 7,
                 .type = 4,
                 .file_offset = 16,
                 .file_size = 20,
                 .align = 32},
    .segments = {.table_offset = 0x1C,
                 .entry_size = 0x2A,
                 .count = 0x2C,
                 .min_entry_size = 32,
                 .note_type = 4,
                 .type = 0,
                 .file_offset = 4,
                 .file_size = 16,
                 .align = 28},
};
constexpr ElfLayout kElf64{
    .is64 = true,
    .sections = {.table_offset = 0x28,
                 .entry_size = 0x3A,
                 .count = 0x3C,
                 .min_entry_size = 64,
                 .note_type = 7,
                 .type = 4,
                 .file_offset = 24,
                 .file_size = 32,
                 .align = 48},
    .segments = {.table_offset = 0x20,
                 .entry_size = 0x36,
                 .count = 0x38,
                 .min_entry_size = 56,
                 .note_type = 4,
                 .type = 0,
                 .file_offset = 8,
                 .file_size = 32,
                 .align = 48},
};

// One note section or segment: a run of notes in the file.
struct NoteArea {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t align = 4;
};

// A 32-bit word in ELF32, a 64-bit one in ELF64.
std::optional<std::uint64_t> Word(const ByteView& bytes, bool is64, std::uint64_t offset) {
    if (is64) return bytes.U64(offset);
    const auto value = bytes.U32(offset);
    if (!value) return std::nullopt;
    return *value;
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t align) {
    return value + (align - value % align) % align;
}

std::optional<VersionNote> FindInArea(const ByteView& bytes, const NoteArea& area) {
    if (!bytes.Contains(area.offset, area.size)) return std::nullopt;
    // Notes are padded to 4 bytes, or to 8 in areas aligned so (GNU property notes of ELF64).
    const std::uint64_t align = area.align == 8 ? 8 : 4;
    const std::string name_text = std::string(kVersionNoteName) + '\0';
    const std::uint64_t end = area.offset + area.size;
    for (std::uint64_t note = area.offset; note + kNoteHeaderSize <= end;) {
        const std::uint64_t name_size = *bytes.U32(note);
        const std::uint64_t descriptor_size = *bytes.U32(note + 4);
        const std::uint32_t type = *bytes.U32(note + 8);
        const std::uint64_t name = note + kNoteHeaderSize;
        const std::uint64_t descriptor = AlignUp(name + name_size, align);
        const std::uint64_t next = AlignUp(descriptor + descriptor_size, align);
        if (next > end) return std::nullopt;
        if (type == kVersionNoteType && name_size == name_text.size() &&
            bytes.Matches(name, name_text) && descriptor_size == kDescriptorSize) {
            return VersionNote{{*bytes.U32(descriptor), *bytes.U32(descriptor + 4)},
                               *bytes.U32(descriptor + 8)};
        }
        note = next;
    }
    return std::nullopt;
}

std::optional<VersionNote> FindInTable(const ByteView& bytes, bool is64,
                                       const TableLayout& layout) {
    const auto table = Word(bytes, is64, layout.table_offset);
    const auto entry_size = bytes.U16(layout.entry_size);
    const auto count = bytes.U16(layout.count);
    if (!table || !entry_size || !count || *entry_size < layout.min_entry_size) {
        return std::nullopt;
    }
    if (!bytes.Contains(*table, std::uint64_t{*count} * *entry_size)) return std::nullopt;
    for (std::uint64_t i = 0; i < *count; ++i) {
        // The whole table is inside the file, so every field of a header can be read.
        const std::uint64_t header = *table + i * *entry_size;
        if (*bytes.U32(header + layout.type) != layout.note_type) continue;
        const NoteArea area{*Word(bytes, is64, header + layout.file_offset),
                            *Word(bytes, is64, header + layout.file_size),
                            *Word(bytes, is64, header + layout.align)};
        if (auto note = FindInArea(bytes, area)) return note;
    }
    return std::nullopt;
}

}  // namespace

std::optional<VersionNote> ReadElfVersionNote(std::span<const std::uint8_t> image) {
    const ByteView bytes(image);
    if (!bytes.Matches(0,
                       "\x7F"
                       "ELF"))
        return std::nullopt;
    const auto elf_class = bytes.U8(4);
    if (bytes.U8(5) != kLittleEndian || (elf_class != kClass32 && elf_class != kClass64)) {
        return std::nullopt;
    }
    const ElfLayout& layout = elf_class == kClass64 ? kElf64 : kElf32;
    // Section headers name each note section; a stripped file may keep only the segments.
    if (auto note = FindInTable(bytes, layout.is64, layout.sections)) return note;
    return FindInTable(bytes, layout.is64, layout.segments);
}

}  // namespace velmora
