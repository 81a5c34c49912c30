#pragma once

// The version facts of a PE (Windows) executable held in memory.

#include <cstdint>
#include <optional>
#include <span>

#include "version/file_version.h"

namespace velmora {

// dwFileVersionMS/LS of the VS_FIXEDFILEINFO in the first RT_VERSION resource (first name, first
// language); nullopt when the image is not PE, has no such resource or any part is malformed.
std::optional<FileVersion> ReadPeFileVersion(std::span<const std::uint8_t> image);

// TimeDateStamp of the resource directory at the start of the resource section (the section
// named ".rsrc", else the last one); nullopt when there is no such section or it is cut short.
std::optional<std::uint32_t> ReadPeResourceStamp(std::span<const std::uint8_t> image);

}  // namespace velmora
