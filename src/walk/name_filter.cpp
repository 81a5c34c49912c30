#include "walk/name_filter.h"

#include "text/pattern_list.h"
#include "text/text.h"

namespace velmora {

bool SkippedByName(std::string_view name, std::string_view patterns) {
    return name.empty() || name.front() == '.' || MatchesPatternList(name, patterns);
}

bool HasPageExtension(std::string_view file_name, std::string_view extension) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return false;
    return EqualsIgnoreAsciiCase(file_name.substr(dot + 1), extension);
}

}  // namespace velmora
