// Windows: the version resource read through the version API (version.dll).

#include <windows.h>

#include <vector>

#include "platform/utf16.h"
#include "version/system_version.h"

namespace velmora {

std::optional<FileVersion> SystemFileVersion(const std::string& path) {
    const std::wstring wide_path = ToWide(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide_path.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<std::byte> data(size);
    if (!::GetFileVersionInfoW(wide_path.c_str(), 0, size, data.data())) return std::nullopt;
    void* value = nullptr;
    UINT length = 0;
    // The root block `\` holds the VS_FIXEDFILEINFO; a resource without one can report a zero
    // length, which the size check turns into nullopt before the cast below.
    if (!::VerQueryValueW(data.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    // `value` points into `data`, so the two version words are copied into the result before the
    // buffer is destroyed.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (fixed->dwSignature != 0xFEEF04BD) return std::nullopt;
    return FileVersion{fixed->dwFileVersionMS, fixed->dwFileVersionLS};
}

}  // namespace velmora
