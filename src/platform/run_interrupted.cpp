#include "platform/run_interrupted.h"

#include "platform/stop_request.h"
#include "texts/files.h"

namespace velmora {

RunInterrupted::RunInterrupted(platform::StopRequest request)
    : std::runtime_error(texts::kRunInterrupted), request_(request) {}

}  // namespace velmora
