#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Profile name for a local folder text: A-Z lowered, ":" removed, "\", "/" and "." turned
// into "-"; every other byte, UTF-8 letters included, is kept. "/home/me/My.Site" gives
// "-home-me-my-site". An empty result is possible (":" alone).
std::string ProfileNameFromFolder(std::string_view folder_text);

}  // namespace velmora
