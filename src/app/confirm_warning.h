#pragma once

#include <initializer_list>
#include <string_view>

#include "app/main_view.h"
#include "text/text.h"

namespace velmora {

// Fills `format` with `args` (%s, %d, %.Nd as FillTemplate) and asks the user through the
// view's warning box (caption "Предупреждение", OK and Cancel). True only for OK.
bool ConfirmWarning(MainView& view, std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace velmora
