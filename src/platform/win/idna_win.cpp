// Windows: IDNA through the system's IdnToAscii (Normaliz.dll on Windows 7, kernel32 later).

#include <windows.h>

#include <array>
#include <limits>

#include "platform/idna.h"
#include "platform/utf16.h"

namespace velmora::platform {

std::optional<std::string> IdnaToAscii(std::string_view utf8_host) {
    const std::wstring wide = ToWide(utf8_host);
    if (wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // A host name has at most 253 characters: a longer result is refused either way.
    std::array<wchar_t, 256> ascii{};
    // No IDN_USE_STD3_ASCII_RULES: Wine refuses every letter outside ASCII under it.
    const int length = ::IdnToAscii(0, wide.data(), static_cast<int>(wide.size()), ascii.data(),
                                    static_cast<int>(ascii.size()));
    if (length <= 0) return std::nullopt;
    return FromWide(std::wstring_view(ascii.data(), static_cast<std::size_t>(length)));
}

}  // namespace velmora::platform
