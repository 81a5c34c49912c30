#include "app/window_handlers.h"

#include <utility>

#include "app/main_form_logic.h"

namespace velmora {

bool HandlerGate::Run(MainView& view, const std::function<void()>& handler) {
    ++depth_;
    RunHandler(view, handler);
    --depth_;
    return depth_ == 0 && std::exchange(close_pending_, false);
}

bool HandlerGate::MayCloseNow() {
    if (depth_ == 0) return true;
    close_pending_ = true;
    return false;
}

}  // namespace velmora
