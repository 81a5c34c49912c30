#include "app/window_handlers.h"

#include <utility>

#include "app/main_form_logic.h"
#include "platform/stop_request.h"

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

bool HandlerGate::EndSession(MainView& view, const std::function<void()>& save) {
    platform::RequestStop(platform::StopRequest::kTerminate);
    // Not put off until a running handler returns, as a close is: the process may be gone by
    // then.
    RunHandler(view, save);
    return MayCloseNow();
}

}  // namespace velmora
