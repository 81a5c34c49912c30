#pragma once

// The operating system's own reading of a file's version resource, where it has one.

#include <optional>
#include <string>

#include "version/file_version.h"

namespace velmora {

// The fixed file version of `path` as the system's version API reports it (Windows:
// GetFileVersionInfoW and VerQueryValueW); nullopt when the file has no version resource, cannot
// be read, or the system has no such API.
std::optional<FileVersion> SystemFileVersion(const std::string& path);

}  // namespace velmora
