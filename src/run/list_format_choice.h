#pragma once

// Which format a run writes its list in: the one rule both front ends follow.

#include <optional>
#include <string_view>

#include "list/list_options.h"

namespace velmora {

// The format asked for, when one is; else a list written to a stream is text, and a list file
// has the format its name asks for (`file_name` as typed: spaces around it do not count), so
// that a list named *.xml, which search engines read as XML, is written as one.
ListFormat ChooseListFormat(std::optional<ListFormat> asked, std::string_view file_name,
                            bool to_stream);

}  // namespace velmora
