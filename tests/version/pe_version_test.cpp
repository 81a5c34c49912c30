/*
 * Checks how the version and the resource stamp are read from PE files, on whole, cut and
 * corrupted fixtures. Each test loads a fixture, finds its fields with LayoutOf, changes or
 * shortens the bytes and compares the result with the constants below. Version and stamp are
 * judged apart: the stamp is in the header of the resource directory, while the version lies
 * deeper, behind the directory entries. Damage to the deeper parts must therefore cost the version
 * and leave the stamp.
 */
#include "version/pe_version.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "pe_fixture.h"
#include "version/version_record.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::LayoutOf;
using testing::LoadPeFixture;
using testing::PeLayout;

// Two words, each with two 16-bit halves: major and minor give 0x00030002, patch and build
// 0x00050011.
constexpr FileVersion kVersion3_2_5_17{3u << 16 | 2u, 5u << 16 | 17u};
constexpr std::uint32_t kStamp = 0x50277065;  // 07.01.2020 14:03:10

// no_version.exe still has a stamp, as that does not depend on a version resource. The zero stamp
// comes back as 0 and not as nothing, because this reader returns the raw value and leaves its
// validity to DecodeDosDateTime.
TEST(ReadVersionRecord, ReadsVersionAndStampOfFixtures) {
    struct Case {
        const char* fixture;
        std::optional<FileVersion> version;
        std::optional<std::uint32_t> stamp;
    };
    const Case cases[] = {
        {"version32.exe", kVersion3_2_5_17, kStamp},  // .rsrc is not the last section
        {"version64.exe", kVersion3_2_5_17, kStamp},  // 240-byte optional header
        {"no_version.exe", std::nullopt, kStamp},
        {"zero_stamp.exe", FileVersion{12u << 16, 1u << 16 | 3u}, 0u},
    };
    for (const Case& c : cases) {
        const VersionRecord record = ReadVersionRecord(LoadPeFixture(c.fixture));
        EXPECT_EQ(record.version, c.version) << c.fixture;
        EXPECT_EQ(record.stamp, c.stamp) << c.fixture;
    }
}

TEST(ReadVersionRecord, FallsBackToLastSectionWhenNoneIsNamedRsrc) {
    Bytes bytes = LoadPeFixture("version64.exe");  // .rsrc is last here
    // The name becomes ".Xsrc". LayoutOf searches for the real name, so it has to run before the
    // byte is changed, as it does within this statement.
    bytes[LayoutOf(bytes).rsrc_header + 1] = 'X';
    EXPECT_EQ(ReadPeFileVersion(bytes), kVersion3_2_5_17);
    EXPECT_EQ(ReadPeResourceStamp(bytes), kStamp);
}

// Shows the limit of the fallback: the last section is now a different one, and its content must
// not be taken for resources.
TEST(ReadVersionRecord, FindsNothingInTheSectionAfterAnUnnamedResourceSection) {
    Bytes bytes = LoadPeFixture("version32.exe");  // a section follows .rsrc
    bytes[LayoutOf(bytes).rsrc_header + 1] = 'X';
    EXPECT_EQ(ReadPeFileVersion(bytes), std::nullopt);
}

// Every prefix of a fixture either still holds everything the reader needs and gives the full
// answer, or gives nothing: a cut inside any header never yields a partial or wrong value.
TEST(ReadVersionRecord, TruncatedFileGivesNothingOrTheFullAnswer) {
    for (const char* fixture : {"version32.exe", "version64.exe"}) {
        const Bytes bytes = LoadPeFixture(fixture);
        const PeLayout layout = LayoutOf(bytes);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // The span ends at the cut although the vector still holds the rest, so the reader has
            // to go by the length it is given.
            const VersionRecord record =
                ReadVersionRecord(std::span<const std::uint8_t>(bytes.data(), length));
            // The two version words take bytes 8 to 15 of VS_FIXEDFILEINFO, so no cut before
            // fixed_info + 16 can give a version. After that point the reader may still refuse,
            // but must not return another value.
            if (length < layout.fixed_info + 16) {
                EXPECT_EQ(record.version, std::nullopt) << fixture << " cut at " << length;
            } else if (record.version) {
                EXPECT_EQ(*record.version, kVersion3_2_5_17) << fixture << " cut at " << length;
            }
            // The stamp is at bytes 4 to 7, yet all 16 bytes of the directory header are required.
            // From there on the stamp must be found, even while the version is still cut off.
            if (length < layout.rsrc_raw + 16) {  // the whole directory header
                EXPECT_EQ(record.stamp, std::nullopt) << fixture << " cut at " << length;
            } else {
                EXPECT_EQ(record.stamp, kStamp) << fixture << " cut at " << length;
            }
        }
    }
}

// The sizes are picked close to the limits. A raw size of 12 cuts the 16-byte directory header and
// loses the stamp, while 16 keeps the header and loses the entries. The version block needs 6
// bytes of fields, 32 of key with its terminator, 2 of padding and 52 of record, 92 in all. Sizes
// of 60 and 80 would cover the version words, which end at 56, but not the whole record, and must
// be refused.
TEST(ReadVersionRecord, CorruptedFieldsGiveNoVersionAndNeverReadOutside) {
    struct Case {
        const char* name;
        // Changes a fresh copy in place; the layout passed in describes the undamaged file.
        std::function<void(Bytes&, const PeLayout&)> corrupt;
        bool keeps_stamp;  // the resource directory header itself is still fine
    };
    using testing::WriteU16;
    using testing::WriteU32;
    // Set in a directory entry's offset field, this bit says that the entry leads to a
    // subdirectory. The other bits are an offset from the start of the resource directory, so
    // kHigh alone points back to the root.
    constexpr std::uint32_t kHigh = 0x80000000u;
    const Case cases[] = {
        {"bad MZ", [](Bytes& b, const PeLayout&) { b[1] = 'Y'; }, false},
        {"bad PE signature", [](Bytes& b, const PeLayout& l) { b[l.pe_header + 2] = 1; }, false},
        {"PE offset past the end",
         [](Bytes& b, const PeLayout&) { WriteU32(b, 60, static_cast<std::uint32_t>(b.size())); },
         false},
        {"PE offset at the last bytes",
         [](Bytes& b, const PeLayout&) {
             // The offset itself is inside the file, but only two of the four signature bytes
             // would fit.
             WriteU32(b, 60, static_cast<std::uint32_t>(b.size() - 2));
         },
         false},
        {"PE offset 0xFFFFFFFF", [](Bytes& b, const PeLayout&) { WriteU32(b, 60, 0xFFFFFFFF); },
         false},
        {"huge NumberOfSections",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.pe_header + 6, 0xFFFF); }, false},
        {"no sections", [](Bytes& b, const PeLayout& l) { WriteU16(b, l.pe_header + 6, 0); },
         false},
        {"huge SizeOfOptionalHeader",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.pe_header + 20, 0xFFFF); }, false},
        {"resource raw data past the end",
         [](Bytes& b, const PeLayout& l) {
             // An offset equal to the file size is the first one out of range.
             WriteU32(b, l.rsrc_header + 20, static_cast<std::uint32_t>(b.size()));
         },
         false},
        {"resource raw data at 0xFFFFFFFF",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_header + 20, 0xFFFFFFFF); }, false},
        {"resource raw size 12",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_header + 16, 12); }, false},
        {"resource raw size 16",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_header + 16, 16); }, true},
        {"huge NumberOfIdEntries",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.rsrc_raw + 14, 0xFFFF); }, true},
        {"huge NumberOfNamedEntries",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.rsrc_raw + 12, 0xFFFF); }, true},
        {"no RT_VERSION type",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_raw + 16, 17); }, true},
        {"type entry is data, not a directory",
         [](Bytes& b, const PeLayout& l) {
             // Clears the subdirectory bit and keeps the offset. This is the first type entry,
             // which starts at rsrc_raw + 16; the cases count on it being the version type.
             WriteU32(b, l.rsrc_raw + 20, testing::ReadU32(b, l.rsrc_raw + 20) & ~kHigh);
         },
         true},
        {"type directory offset past the section",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_raw + 20, kHigh | 0x7FFFFFF0); },
         true},
        {"type directory loops back to the root",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.rsrc_raw + 20, kHigh); }, true},
        {"version data RVA out of range",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.version_entry, 0xFFFFFFF0); }, true},
        {"version data RVA below every section",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.version_entry, 0x10); }, true},
        {"version data size past the section",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.version_entry + 4, 0xFFFFFFFF); }, true},
        {"version data size too small for the record",
         [](Bytes& b, const PeLayout& l) { WriteU32(b, l.version_entry + 4, 60); }, true},
        {"block length larger than the data",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.version_block, 0xFFFF); }, true},
        {"block length too small for the record",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.version_block, 80); }, true},
        {"value length too small for the record",
         [](Bytes& b, const PeLayout& l) { WriteU16(b, l.version_block + 2, 51); }, true},
        {"wrong key", [](Bytes& b, const PeLayout& l) { b[l.version_block + 6] = 'W'; }, true},
        {"bad VS_FIXEDFILEINFO signature",
         [](Bytes& b, const PeLayout& l) { b[l.fixed_info] ^= 1; }, true},
    };
    for (const char* fixture : {"version32.exe", "version64.exe"}) {
        const Bytes original = LoadPeFixture(fixture);
        // Taken once from the original, because several cases destroy the patterns LayoutOf
        // searches for.
        const PeLayout layout = LayoutOf(original);
        for (const Case& c : cases) {
            Bytes bytes = original;
            c.corrupt(bytes, layout);
            const VersionRecord record = ReadVersionRecord(bytes);
            EXPECT_EQ(record.version, std::nullopt) << fixture << ": " << c.name;
            // Wrapping kStamp in an optional gives both branches of the conditional a common type.
            EXPECT_EQ(record.stamp, c.keeps_stamp ? std::optional(kStamp) : std::nullopt)
                << fixture << ": " << c.name;
        }
    }
}

}  // namespace
}  // namespace velmora
