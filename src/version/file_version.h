#pragma once

// The version facts an executable can carry: its file version and build stamp.

#include <cstdint>
#include <optional>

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

}  // namespace velmora
