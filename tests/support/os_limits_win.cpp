// Windows side of os_limits.h: only the questions, since the limits there are POSIX-only.
#include <windows.h>

#include "core/utf16.h"
#include "support/os_limits.h"

namespace velmora::testing {

bool CanListFolder(const std::string& path) {
    std::wstring pattern = ToWide(path);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    return true;
}

bool CanCreateIn(const std::string& path) {
    const std::wstring probe = ToWide(path) + L"\\.velmora-probe";
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

}  // namespace velmora::testing
