#include "run/list_format_choice.h"

#include "list/list_file.h"
#include "text/text.h"

namespace velmora {

ListFormat ChooseListFormat(std::optional<ListFormat> asked, std::string_view file_name,
                            bool to_stream) {
    if (asked) return *asked;
    return to_stream ? ListFormat::kText : FormatForListName(Trim(file_name));
}

}  // namespace velmora
