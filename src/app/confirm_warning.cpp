/*
 * Fills the template first, then hands the finished text to the view's own box.
 */
#include "app/confirm_warning.h"

namespace velmora {

bool ConfirmWarning(MainView& view, std::string_view format,
                    std::initializer_list<FormatArg> args) {
    return view.ConfirmWarning(FillTemplate(format, args));
}

}  // namespace velmora
