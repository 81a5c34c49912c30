// Where no batch of opens and reads can go to the system in one call, the files are read one
// after another.
#include "platform/file_starts.h"

namespace velmora::platform {

struct FileStartReader::State {};

FileStartReader::FileStartReader(std::size_t /*most_files*/, bool /*batched*/) {}
FileStartReader::~FileStartReader() = default;

void FileStartReader::Read(std::span<FileStartRequest> requests) {
    for (FileStartRequest& request : requests) ReadFileStartAlone(request);
}

bool FileStartReader::batched() const { return false; }

}  // namespace velmora::platform
