#include "version/elf_version_note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pe_fixture.h"
#include "version/version_info.h"
#include "version/version_record.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::ProjectVersionText;
using testing::WriteU16;
using testing::WriteU32;

#if !defined(_WIN32)
Bytes LoadFile(const std::string& path) {
    const auto file = ReadExecutableFile(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    if (!file) return {};
    return Bytes(file->bytes.begin(), file->bytes.end());
}
#endif

// A minimal little-endian ELF32 file: header, one PT_NOTE program header and no section
// headers, with a GNU note before ours so that the walk has to step over it.
Bytes MakeElf32WithNote(std::uint32_t ms, std::uint32_t ls, std::uint32_t stamp) {
    Bytes bytes(52 + 32, 0);
    const std::string ident(
        "\x7F"
        "ELF\x01\x01\x01",
        7);
    std::copy(ident.begin(), ident.end(), bytes.begin());
    WriteU32(bytes, 0x1C, 52);  // e_phoff
    WriteU16(bytes, 0x2A, 32);  // e_phentsize
    WriteU16(bytes, 0x2C, 1);   // e_phnum
    const auto append_note = [&bytes](const std::string& name, std::uint32_t type,
                                      const std::vector<std::uint32_t>& words) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 12 + (name.size() + 1 + 3) / 4 * 4 + 4 * words.size(), 0);
        WriteU32(bytes, at, static_cast<std::uint32_t>(name.size() + 1));
        WriteU32(bytes, at + 4, static_cast<std::uint32_t>(4 * words.size()));
        WriteU32(bytes, at + 8, type);
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 12));
        std::size_t word = bytes.size() - 4 * words.size();
        for (std::uint32_t value : words) WriteU32(bytes, std::exchange(word, word + 4), value);
    };
    append_note("GNU", 3, {0x11111111, 0x22222222});
    append_note("Velmora", kVersionNoteType, {ms, ls, stamp});
    WriteU32(bytes, 52, 4);                                                   // p_type PT_NOTE
    WriteU32(bytes, 52 + 4, 84);                                              // p_offset
    WriteU32(bytes, 52 + 16, static_cast<std::uint32_t>(bytes.size() - 84));  // p_filesz
    WriteU32(bytes, 52 + 28, 4);                                              // p_align
    return bytes;
}

TEST(ReadElfVersionNote, ReadsNoteOfElf32FromProgramHeaders) {
    const Bytes bytes = MakeElf32WithNote(0x00030002, 0x00050011, 0x50277065);
    const auto note = ReadElfVersionNote(bytes);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->version, (FileVersion{0x00030002, 0x00050011}));
    EXPECT_EQ(note->stamp, 0x50277065u);
}

TEST(ReadElfVersionNote, IgnoresNotesOfOtherOwnerOrType) {
    Bytes bytes = MakeElf32WithNote(1, 2, 3);
    const std::size_t our_note = testing::Find(bytes, "Velmora") - 12;
    Bytes other_type = bytes;
    WriteU32(other_type, our_note + 8, kVersionNoteType + 1);
    EXPECT_EQ(ReadElfVersionNote(other_type), std::nullopt);
    Bytes other_name = bytes;
    other_name[our_note + 12] = 'W';
    EXPECT_EQ(ReadElfVersionNote(other_name), std::nullopt);
    Bytes big_endian = bytes;
    big_endian[5] = 2;
    EXPECT_EQ(ReadElfVersionNote(big_endian), std::nullopt);
}

TEST(ReadElfVersionNote, MalformedElf32GivesNothing) {
    const Bytes original = MakeElf32WithNote(1, 2, 3);
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"program headers past the end", 0x1C, 0xFFFFFFF0},
        {"program header entry too small", 0x2A, 16},
        {"note area past the end", 52 + 16, 0xFFFFFFFF},
        {"note area offset past the end", 52 + 4, 0xFFFFFFF0},
        {"note name size runs past the area", 84, 0xFFFFFFF0},
        {"note descriptor size runs past the area", 88, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        Bytes bytes = original;
        if (c.offset == 0x2A) {
            WriteU16(bytes, c.offset, static_cast<std::uint16_t>(c.value));
        } else {
            WriteU32(bytes, c.offset, c.value);
        }
        EXPECT_EQ(ReadElfVersionNote(bytes), std::nullopt) << c.name;
    }
    for (std::size_t length = 0; length < original.size(); ++length) {
        EXPECT_EQ(ReadElfVersionNote(std::span(original.data(), length)), std::nullopt) << length;
    }
}

// The probe is linked by this build with velmora_add_version_note.
#if !defined(_WIN32)  // ELF programs only; Windows programs carry the resource (pe_resource_test)
TEST(VersionNote, BuiltProgramCarriesProjectVersionAndValidStamp) {
    const Bytes bytes = LoadFile(VELMORA_NOTE_PROBE);
    const auto note = ReadElfVersionNote(bytes);
    ASSERT_TRUE(note);
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_NOTE_PROBE).text, ProjectVersionText());
    const auto stamp_date = DecodeDosDateTime(note->stamp);
    ASSERT_TRUE(stamp_date) << "stamp " << note->stamp;
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_NOTE_PROBE).build_date, stamp_date);
}
#endif

#if !defined(_WIN32)  // ELF programs only; Windows programs carry the resource (pe_resource_test)
TEST(VersionNote, FoundThroughSegmentsWhenSectionHeadersAreGone) {
    Bytes bytes = LoadFile(VELMORA_NOTE_PROBE);
    WriteU16(bytes, 0x3C, 0);  // e_shnum
    const auto note = ReadElfVersionNote(bytes);
    ASSERT_TRUE(note);
    EXPECT_EQ(FormatFileVersion(note->version), ProjectVersionText());
}
#endif

#if !defined(_WIN32)  // ELF programs only; Windows programs carry the resource (pe_resource_test)
TEST(VersionNote, TruncatedProgramGivesNothingOrTheNote) {
    const Bytes bytes = LoadFile(VELMORA_NOTE_PROBE);
    const auto full = ReadElfVersionNote(bytes);
    ASSERT_TRUE(full);
    // Every length through the headers and the notes, then a sparser walk to the end.
    for (std::size_t length = 0; length < bytes.size(); length += length < 8192 ? 1 : 97) {
        const auto note = ReadElfVersionNote(std::span(bytes.data(), length));
        if (note) {
            EXPECT_EQ(note->version, full->version) << length;
            EXPECT_EQ(note->stamp, full->stamp) << length;
        }
    }
}
#endif

#if !defined(_WIN32)  // ELF programs only; Windows programs carry the resource (pe_resource_test)
TEST(VersionNote, ProgramPrintsItsOwnVersionLine) {
    const auto date = ReadFileVersionInfo(VELMORA_NOTE_PROBE).build_date;
    ASSERT_TRUE(date);
    const std::string expected =
        "Версия " + ProjectVersionText() + " от " + FormatBuildDate(*date) + "\n";
    FILE* pipe = ::popen(VELMORA_NOTE_PROBE, "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(output, expected);
}
#endif

#ifdef VELMORA_LIST_PATH
TEST(VersionNote, CommandLineToolCarriesProjectVersion) {
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_LIST_PATH).text, ProjectVersionText());
}
#endif

TEST(VersionNote, ProgramWithoutNoteGivesPrefixAlone) {
    // This test program is built without the note.
    EXPECT_EQ(ReadFileVersionInfo(kOwnExecutable).text, "0.0.0000000");
    EXPECT_EQ(MakeVersionLine("Версия "), "Версия ");
}

}  // namespace
}  // namespace velmora
