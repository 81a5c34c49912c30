#pragma once

// What an executable says about its own version, read from its bytes: the PE version resource
// and resource directory stamp, or the ELF note that our build adds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// The two words of the fixed file-version record (VS_FIXEDFILEINFO's dwFileVersionMS/LS):
// major << 16 | minor, then patch << 16 | build.
struct FileVersion {
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

struct VersionRecord {
    std::optional<FileVersion> version;  // nullopt: no version record
    std::optional<std::uint32_t> stamp;  // build stamp as stored (DOS date-time); nullopt: none
};

// Reads the record of a PE ("MZ") or ELF image held in memory. Any other or malformed image
// gives an empty record; never reads outside `image`.
VersionRecord ReadVersionRecord(std::span<const std::uint8_t> image);

}  // namespace velmora
