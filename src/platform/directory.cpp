// The members of directory.h that are the same on every platform: owning, moving and dropping
// each class's state. Creating and using it is the platform halves' work.

#include "platform/directory.h"

namespace velmora::platform {

Directory::Directory() = default;

Directory::~Directory() = default;

Directory::Directory(Directory&&) noexcept = default;

Directory& Directory::operator=(Directory&&) noexcept = default;

void Directory::Close() { state_.reset(); }

bool Directory::is_open() const { return state_ != nullptr; }

KeptFolder::~KeptFolder() = default;

DirectoryReader::~DirectoryReader() = default;

DirectoryReader::DirectoryReader(DirectoryReader&&) noexcept = default;

DirectoryReader& DirectoryReader::operator=(DirectoryReader&&) noexcept = default;

}  // namespace velmora::platform
