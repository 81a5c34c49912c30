#include "settings/profile_layout.h"

#include "platform/utf16.h"

namespace velmora {

std::string ProfileSection(std::string_view profile_name) {
    std::string section(kPartSection);
    section += '\\';
    section += profile_name;
    return section;
}

ProfileNameFault CheckProfileName(std::string_view name) {
    if (name.empty()) return ProfileNameFault::kEmpty;
    if (name.find_first_of("\\/") != std::string_view::npos) return ProfileNameFault::kSeparator;
    // Counted as the registry counts: a character beyond U+FFFF takes two units.
    if (Utf8ToUtf16(name).size() > kMaxProfileNameUnits) return ProfileNameFault::kTooLong;
    return ProfileNameFault::kNone;
}

void FillEmptyDefaults(ProfileFields& fields) {
    if (fields.extension.empty()) fields.extension = kDefaultExtension;
    if (fields.file_name.empty()) fields.file_name = kDefaultFileName;
}

}  // namespace velmora
