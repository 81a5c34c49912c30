#include "app/profile_name.h"

#include <string>
#include <string_view>

#include "text/ascii.h"

namespace velmora {

std::string ProfileNameFromFolder(std::string_view folder_text) {
    std::string name;
    name.reserve(folder_text.size());
    for (char c : folder_text) {
        if (c >= 'A' && c <= 'Z') {
            name += LowerAsciiChar(c);
        } else if (c == ':') {
            continue;
        } else if (c == '\\' || c == '/' || c == '.') {
            // "/" joins "\" so that a Linux path names its profile the way a Windows path does.
            name += '-';
        } else {
            name += c;
        }
    }
    return name;
}

}  // namespace velmora
