#include "platform/run_interrupted.h"

#include "platform/stop_request.h"

namespace velmora {

RunInterrupted::RunInterrupted(platform::StopRequest request)
    : std::runtime_error("Работа прервана: файл списка не изменён."), request_(request) {}

}  // namespace velmora
