#pragma once

// The committed PE fixtures (tests/data/pe, made by make_fixtures.sh) and a few offsets inside
// them, found without the reader under test so that tests can corrupt exact fields; and the
// version text the built programs carry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

// Full path of a fixture file, e.g. PeFixturePath("version32.exe").
std::string PeFixturePath(const std::string& name);

// The fixture's bytes; fails the test (and returns empty) when it cannot be read.
Bytes LoadPeFixture(const std::string& name);

std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset);
void WriteU16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void WriteU32(Bytes& bytes, std::size_t offset, std::uint32_t value);

// Offset of the first occurrence of `pattern`; fails the test when absent.
std::size_t Find(const Bytes& bytes, const std::string& pattern);

struct PeLayout {
    std::size_t pe_header = 0;      // "PE\0\0"
    std::size_t section_table = 0;  // first 40-byte section header
    std::size_t rsrc_header = 0;    // the .rsrc section header
    std::size_t rsrc_raw = 0;       // the resource directory
    std::size_t version_entry = 0;  // IMAGE_RESOURCE_DATA_ENTRY of the version resource
    std::size_t version_block = 0;  // VS_VERSIONINFO
    std::size_t fixed_info = 0;     // VS_FIXEDFILEINFO
};

// Offsets of a fixture that has a version resource.
PeLayout LayoutOf(const Bytes& bytes);

// The version text of the project version, written out by hand from the generated constants:
// what the programs this build links must carry.
std::string ProjectVersionText();

}  // namespace velmora::testing
