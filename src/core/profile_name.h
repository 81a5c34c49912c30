#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Profile name for a local folder text: A-Z lowered, ":" removed, "\", "/" and "." turned
// into "-". "/home/me/My.Site" gives "-home-me-my-site".
std::string ProfileNameFromFolder(std::string_view folder_text);

}  // namespace velmora
