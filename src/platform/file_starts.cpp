#include "platform/file_starts.h"

#include <string>

#include "platform/file_start.h"

namespace velmora::platform {

void ReadFileStartAlone(FileStartRequest& request) {
    request.got = 0;
    request.at_end = false;
    request.modified.reset();
    StartOfFile file;
    const std::string path = request.folder != nullptr ? std::string() : request.path;
    request.error = file.Open(request.folder, request.name, path, request.want_time);
    if (request.error) return;
    if (request.want_time) request.modified = file.modified();
    request.error = file.Read(request.into, request.capacity, request.got, request.at_end);
}

}  // namespace velmora::platform
