#include "support/os_limits.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace velmora::testing {
namespace {

constexpr unsigned kDacBypass = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

// The raw system calls: libcap is not needed for two bits of one set.
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

rlimit GetLimit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0) throw std::runtime_error("getrlimit failed");
    return limit;
}

void SetSoftLimit(int resource, rlim_t soft) {
    rlimit limit = GetLimit(resource);
    limit.rlim_cur = soft;
    if (::setrlimit(resource, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

}  // namespace

ScopedPermissionChecks::ScopedPermissionChecks() {
    __user_cap_data_struct data[2]{};
    if (!GetCapabilities(data)) throw std::runtime_error("capget failed");
    effective_ = data[0].effective;
    if ((effective_ & kDacBypass) == 0) return;
    data[0].effective &= ~kDacBypass;
    if (!SetCapabilities(data)) throw std::runtime_error("capset failed");
    dropped_ = true;
}

ScopedPermissionChecks::~ScopedPermissionChecks() {
    if (!dropped_) return;
    __user_cap_data_struct data[2]{};
    if (GetCapabilities(data)) {
        data[0].effective = effective_;
        SetCapabilities(data);
    }
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long long bytes) {
    old_soft_ = GetLimit(RLIMIT_FSIZE).rlim_cur;
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    SetSoftLimit(RLIMIT_FSIZE, static_cast<rlim_t>(bytes));
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = static_cast<rlim_t>(old_soft_);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::signal(SIGXFSZ, old_handler_);
}

ScopedOpenFileLimit::ScopedOpenFileLimit(unsigned long long descriptors) {
    old_soft_ = GetLimit(RLIMIT_NOFILE).rlim_cur;
    SetSoftLimit(RLIMIT_NOFILE, static_cast<rlim_t>(descriptors));
}

ScopedOpenFileLimit::~ScopedOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = static_cast<rlim_t>(old_soft_);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

ScopedUmask::ScopedUmask(unsigned mask) : old_(::umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(old_)); }

bool CanListFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return false;
    ::closedir(dir);
    return true;
}

bool CanCreateIn(const std::string& path) {
    const std::string probe = path + "/.velmora-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace velmora::testing
