#include "platform/replace_target.h"

#include "platform/paths.h"

namespace velmora::platform {

std::error_code StartReplaceTarget(const Directory& folder, const std::string& folder_path,
                                   const std::string& relative, ReplaceTarget& target) {
    const auto [folder_part, name] = SplitLastName(relative);
    if (std::error_code error =
            target.folder.OpenBelow(folder, folder_part.empty() ? "." : std::string(folder_part))) {
        return error;
    }
    target.name = name;
    target.path = folder_path + relative;
    return {};
}

}  // namespace velmora::platform
