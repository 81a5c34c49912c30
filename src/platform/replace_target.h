#pragma once

// The first step of FindReplaceTarget, the same on every platform: the folder part of the name
// opened below the open folder, and the name and the message path set. Used by the two halves.

#include <string>
#include <system_error>

#include "platform/new_file.h"

namespace velmora::platform {

std::error_code StartReplaceTarget(const Directory& folder, const std::string& folder_path,
                                   const std::string& relative, ReplaceTarget& target);

}  // namespace velmora::platform
