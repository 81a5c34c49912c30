/*
 * Loads the PE fixtures, reads and writes little-endian fields in them, and works out where the
 * fields that tests corrupt are. LayoutOf combines fixed header offsets read with ReadU32 and byte
 * patterns located with Find. It needs an undamaged fixture, so tests take the layout first and
 * patch afterwards.
 */
#include "pe_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "velmora/version.h"

namespace velmora::testing {

std::string PeFixturePath(const std::string& name) {
    return std::string(VELMORA_PE_FIXTURES) + "/" + name;
}

Bytes LoadPeFixture(const std::string& name) {
    std::ifstream file(PeFixturePath(name), std::ios::binary);
    EXPECT_TRUE(file) << "cannot open fixture " << PeFixturePath(name);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Goes from the highest byte down, so 65 70 27 50 gives 0x50277065. at() throws when the offset is
// out of range.
std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | bytes.at(offset + i);
    return value;
}

void WriteU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    WriteU16(bytes, offset, static_cast<std::uint16_t>(value));
    WriteU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Both sides are compared as unsigned bytes; where char is signed, a pattern byte such as 0xBD
// would be negative and match nothing. Without a match the result is the size of the file.
std::size_t Find(const Bytes& bytes, const std::string& pattern) {
    const auto found =
        std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end(),
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
    EXPECT_NE(found, bytes.end()) << "pattern not in fixture";
    return static_cast<std::size_t>(found - bytes.begin());
}

PeLayout LayoutOf(const Bytes& bytes) {
    PeLayout layout;
    layout.pe_header = ReadU32(bytes, 60);
    const std::size_t optional_size =
        bytes.at(layout.pe_header + 20) | std::size_t{bytes.at(layout.pe_header + 21)} << 8;
    layout.section_table = layout.pe_header + 24 + optional_size;
    layout.rsrc_header = Find(bytes, std::string(".rsrc\0\0\0", 8));
    layout.rsrc_raw = ReadU32(bytes, layout.rsrc_header + 20);
    // The length is given because the literal holds zero bytes: 15 UTF-16 characters make 30
    // bytes. Three 16-bit fields stand before the key, hence the 6 taken off.
    const std::string key_utf16("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0", 30);
    layout.version_block = Find(bytes, key_utf16) - 6;
    layout.fixed_info = Find(bytes, "\xBD\x04\xEF\xFE");
    // The data entry holds the RVA of the version block, the first field of its 16 bytes.
    const std::uint32_t rsrc_rva = ReadU32(bytes, layout.rsrc_header + 12);
    // Turns a file offset into an RVA: a block 0xA0 bytes into a section loaded at 0x3000 gets
    // 0x30A0.
    const auto block_rva =
        static_cast<std::uint32_t>(layout.version_block - layout.rsrc_raw + rsrc_rva);
    std::string rva_bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        rva_bytes[static_cast<std::size_t>(i)] = static_cast<char>(block_rva >> (8 * i));
    // Takes the first match in the whole file, so a fixture must not hold the same four bytes
    // earlier.
    layout.version_entry = Find(bytes, rva_bytes);
    return layout;
}

std::string ProjectVersionText() {
    char text[64];
    // Patch comes before minor: major 3, minor 2, patch 5, build 17 give "3.5.00200017".
    std::snprintf(text, sizeof text, "%d.%d.%.3d%.5d", kVersionMajor, kVersionPatch, kVersionMinor,
                  kVersionBuild);
    return text;
}

}  // namespace velmora::testing
