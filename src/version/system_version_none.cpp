// Systems without a version API: the version comes from the file's bytes alone.

#include "version/system_version.h"

namespace velmora {

std::optional<FileVersion> SystemFileVersion(const std::string& /*path*/) { return std::nullopt; }

}  // namespace velmora
