// POSIX (Linux) side of platform.h: simple queries, the walk's descriptor budget and the
// signals that stop a run. Folders are in directory_posix.cpp, new files in new_file_posix.cpp.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/posix_state.h"
#include "platform/queries.h"
#include "platform/stop_request.h"

namespace velmora::platform {
namespace {

// Descriptors left for everything else the program may open while a walk holds its folders.
constexpr rlim_t kDescriptorMargin = 64;

StopRequest RequestForSignal(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return StopRequest::kInterrupt;
        case SIGHUP:
            return StopRequest::kHangUp;
        default:
            return StopRequest::kTerminate;
    }
}

extern "C" void RecordStopSignal(int signal_number) {
    RequestStop(RequestForSignal(signal_number));
}

}  // namespace

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // the name may have been cut short
    }
}

std::optional<LocalTime> FileModificationTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    struct tm local {};
    const time_t seconds = info.st_mtime;
    if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t read = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return std::nullopt;  // an error, or the file shrank under us
        filled += static_cast<std::size_t>(read);
    }
    return bytes;
}

std::size_t MaxOpenDirectories() {
    // Each open folder also holds a touched page of its read buffer: this bounds the memory too.
    constexpr rlim_t kMost = 1024;
    struct rlimit limit {};
    rlim_t usable = 1024;  // the usual default, when the limit cannot be read
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        usable = limit.rlim_cur == RLIM_INFINITY ? kMost + kDescriptorMargin : limit.rlim_cur;
    }
    usable = usable > kDescriptorMargin ? std::min(usable - kDescriptorMargin, kMost) : 0;
    return std::max<std::size_t>(static_cast<std::size_t>(usable), 16);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second Ctrl+C ends a program stuck in a system call. SA_RESTART: reads
    // and writes carry on; the walk notices the request at its next entry.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
    // Past the file-size limit a write then fails with EFBIG, which the writer reports.
    ::signal(SIGXFSZ, SIG_IGN);
}

int StopExitStatus(StopRequest request) {
    switch (request) {
        case StopRequest::kInterrupt:
            return 128 + SIGINT;
        case StopRequest::kHangUp:
            return 128 + SIGHUP;
        case StopRequest::kTerminate:
            return 128 + SIGTERM;
        case StopRequest::kNone:
            break;
    }
    return 0;
}

}  // namespace velmora::platform
