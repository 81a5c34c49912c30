#pragma once

// Local paths as this platform writes them.

#include <string_view>

namespace velmora::platform {

// The separator of local paths this platform writes (a folder's trailing one included).
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for a character that separates folders in a local path: kPathSeparator, and on Windows
// also "/".
constexpr bool IsPathSeparator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

}  // namespace velmora::platform
