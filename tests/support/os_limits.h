#pragma once

// Scoped changes to the test process that make the operating system refuse for real, also
// when the tests run as root. Each restores the previous state when it goes out of scope.

#include <string>

namespace velmora::testing {

// POSIX only: Windows has no capabilities, file-size limit, descriptor limit or umask, so tests
// that need these are marked POSIX-only instead of passing on a helper that does nothing.
#if !defined(_WIN32)

// Drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from this thread's effective capabilities, so
// permission bits bind root as they bind anyone else. Does nothing for a process without them.
class ScopedPermissionChecks {
  public:
    ScopedPermissionChecks();
    ~ScopedPermissionChecks();
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

  private:
    bool dropped_ = false;
    unsigned effective_ = 0;
};

// Limits the size of files this process writes (RLIMIT_FSIZE) and ignores SIGXFSZ, so that a
// write past the limit fails with EFBIG instead of killing the process.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(unsigned long long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    unsigned long long old_soft_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// Lowers the soft limit of open descriptors (RLIMIT_NOFILE).
class ScopedOpenFileLimit {
  public:
    explicit ScopedOpenFileLimit(unsigned long long descriptors);
    ~ScopedOpenFileLimit();
    ScopedOpenFileLimit(const ScopedOpenFileLimit&) = delete;
    ScopedOpenFileLimit& operator=(const ScopedOpenFileLimit&) = delete;

  private:
    unsigned long long old_soft_ = 0;
};

// Sets the process's umask.
class ScopedUmask {
  public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    unsigned old_ = 0;
};

// True when this process may list the folder `path` (opendir succeeds).
bool CanListFolder(const std::string& path);

// True when this process may create a file in the folder `path`.
bool CanCreateIn(const std::string& path);

#endif  // !defined(_WIN32)

}  // namespace velmora::testing
