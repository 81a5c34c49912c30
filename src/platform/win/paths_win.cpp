// Paths as the Windows calls take them (full, then in "\\?\" form), and files opened by them.

#include <algorithm>

#include "platform/utf16.h"
#include "platform/win/win_state.h"
#include "platform/windows_path.h"

namespace velmora::platform {

// Turns a path into the form the system calls get, then opens it. SystemPathOf widens the path,
// FullPath makes it absolute against the current folder, and SystemPath converts that through
// ExtendedLengthPath; OpenForAttributes expects a path already converted this way.
std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return {};
    std::wstring full(std::max<std::size_t>(path.size() + 64, MAX_PATH), L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        // A length that fits leaves out the ending null and so stays below the buffer size; one
        // that does not fit includes it.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);  // too small: length is the size needed
    }
}

std::wstring SystemPath(const std::wstring& full_path) {
    return ToWide(windows_path::ExtendedLengthPath(FromWide(full_path)));
}

std::wstring SystemPathOf(const std::string& path) {
    const std::wstring full = FullPath(ToWide(path));
    return full.empty() ? ToWide(path) : SystemPath(full);
}

UniqueHandle OpenForAttributes(const std::wstring& system_path) {
    return UniqueHandle(::CreateFileW(system_path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace velmora::platform
