#pragma once

// Shared by the *_win.cpp files only: handles, errors, paths and the Windows state behind
// the classes of directory.h. Every call into the system is a wide (W) one with a "\\?\" path, so
// paths past 260 characters work.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/directory.h"
#include "platform/windows_entry.h"
#include "platform/windows_error.h"

namespace velmora::platform {

// A folder kept for later questions: its full path; nothing stays open.
struct KeptFolder::State {
    std::wstring path;  // "\\?\" form, ends with "\"
};

// Owns a HANDLE from CreateFileW (INVALID_HANDLE_VALUE when empty).
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Reset() noexcept {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The category behind WindowsError (windows_error.h).
const std::error_category& WindowsCategory();
inline std::error_code LastError() { return WindowsError(::GetLastError()); }

// The full form of `path` (GetFullPathNameW: the current folder and drive applied, "." and ".."
// resolved, "/" turned into "\"); empty when the system refuses it.
std::wstring FullPath(const std::wstring& path);

// The "\\?\" form of a full path, for the system calls.
std::wstring SystemPath(const std::wstring& full_path);

// A UTF-8 path as the system call takes it: full, then in "\\?\" form.
std::wstring SystemPathOf(const std::string& path);

// Opens `system_path` for its attributes only, links followed; folders too.
UniqueHandle OpenForAttributes(const std::wstring& system_path);

// A FILETIME in whole seconds since 1970-01-01 UTC, rounded down.
std::int64_t UnixSeconds(const FILETIME& time);

// The last-write time of the file at `system_path` ("\\?\" form), links followed, in seconds
// since 1970-01-01 UTC.
std::optional<std::int64_t> ModificationTimeOf(const std::wstring& system_path);

// True for a found entry that is a symbolic link or a junction: it names another place, which
// the system follows when the entry is opened (windows_entry.h).
inline bool IsLink(const WIN32_FIND_DATAW& data) {
    return windows_entry::IsLink(data.dwFileAttributes, data.dwReserved0);
}

struct Directory::State {
    std::wstring full;  // full path, ends with "\"
};

// The full path of an open folder (ends with "\"); empty when it is closed.
inline const std::wstring& FullPathOf(const Directory& folder) {
    static const std::wstring kNone;
    return folder.state() != nullptr ? folder.state()->full : kNone;
}

}  // namespace velmora::platform
