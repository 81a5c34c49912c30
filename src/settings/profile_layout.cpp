#include "settings/profile_layout.h"

namespace velmora {

std::string ProfileSection(std::string_view profile_name) {
    std::string section(kPartSection);
    section += '\\';
    section += profile_name;
    return section;
}

void FillEmptyDefaults(ProfileFields& fields) {
    if (fields.extension.empty()) fields.extension = kDefaultExtension;
    if (fields.file_name.empty()) fields.file_name = kDefaultFileName;
}

}  // namespace velmora
