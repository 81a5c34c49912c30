#pragma once

// What an executable says about its own version, read from its bytes: the PE version resource
// and resource directory stamp, or the ELF note that our build adds.

#include <cstdint>
#include <span>

#include "version/file_version.h"

namespace velmora {

// Reads the record of a PE ("MZ") or ELF image held in memory. Any other or malformed image
// gives an empty record; never reads outside `image`.
VersionRecord ReadVersionRecord(std::span<const std::uint8_t> image);

}  // namespace velmora
