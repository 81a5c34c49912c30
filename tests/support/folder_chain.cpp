#include "support/folder_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace velmora::testing {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Replaces the open folder `fd` by its entry `name`, holding one descriptor at a time.
int Descend(int fd, const std::string& name) {
    const int child = ::openat(fd, name.c_str(), kFolderFlags);
    ::close(fd);
    return child;
}

}  // namespace

FolderChain::FolderChain(std::string top, int depth, std::string folder_name, std::string file_name)
    : top_(std::move(top)),
      depth_(depth),
      folder_name_(std::move(folder_name)),
      file_name_(std::move(file_name)) {
    int fd = ::open(top_.c_str(), kFolderFlags);
    for (int level = 1; level <= depth_ && fd >= 0; ++level) {
        if (::mkdirat(fd, folder_name_.c_str(), 0755) != 0) break;
        fd = Descend(fd, folder_name_);
        const int file = fd < 0 ? -1 : ::openat(fd, file_name_.c_str(), O_WRONLY | O_CREAT, 0644);
        if (file < 0) break;
        ::close(file);
        if (level == depth_) {
            ::close(fd);
            return;
        }
    }
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("FolderChain: cannot build below '" + top_ + "'");
}

FolderChain::~FolderChain() {
    int fd = ::open(top_.c_str(), kFolderFlags);
    for (int level = 1; level <= depth_ && fd >= 0; ++level) fd = Descend(fd, folder_name_);
    for (int level = depth_; level >= 1 && fd >= 0; --level) {
        ::unlinkat(fd, file_name_.c_str(), 0);
        const int parent = ::openat(fd, "..", kFolderFlags);
        ::close(fd);
        fd = parent;
        if (fd >= 0) ::unlinkat(fd, folder_name_.c_str(), AT_REMOVEDIR);
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace velmora::testing
