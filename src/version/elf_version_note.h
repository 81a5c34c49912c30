#pragma once

// The version note that our build puts into its ELF (Linux) executables, because ELF has no
// version resource. cmake/version_note.cmake writes it; this reads it back.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "version/file_version.h"

namespace velmora {

// Owner name and type of the note; its descriptor is three little-endian 32-bit words:
// dwFileVersionMS, dwFileVersionLS and the DOS date-time build stamp.
inline constexpr std::string_view kVersionNoteName = "Velmora";
inline constexpr std::uint32_t kVersionNoteType = 1;

struct VersionNote {
    FileVersion version;
    std::uint32_t stamp = 0;
};

// The note of a little-endian ELF32 or ELF64 image, found in its SHT_NOTE sections or, when the
// section headers are gone, its PT_NOTE segments; nullopt when absent or malformed.
std::optional<VersionNote> ReadElfVersionNote(std::span<const std::uint8_t> image);

}  // namespace velmora
