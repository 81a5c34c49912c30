// POSIX (Linux) answers to queries.h: one file or the running program.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_state.h"
#include "platform/queries.h"

namespace velmora::platform {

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

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
    return ModificationTimeAt(AT_FDCWD, path.c_str());
}

std::optional<LocalTime> LocalCalendarTime(std::int64_t seconds) {
    struct tm local {};
    const auto time = static_cast<time_t>(seconds);
    if (::localtime_r(&time, &local) == nullptr) return std::nullopt;
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::optional<FileBytes> ReadFileBytes(const std::string& path, std::uint64_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const OwnedDescriptor owned(fd);  // the mapping stays when the file is closed
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return std::nullopt;
    if (size == 0) return FileBytes{};
    // Reading a whole executable of a few megabytes cost more than the rest of a small run.
    void* const address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) return std::nullopt;
    const std::shared_ptr<const void> owner(
        address, [size](const void* mapped) { ::munmap(const_cast<void*>(mapped), size); });
    return FileBytes{owner, {static_cast<const std::uint8_t*>(address), size}};
}

}  // namespace velmora::platform
