#pragma once

// Local paths as this platform writes them.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::platform {

// The separator of local paths this platform writes (a folder's trailing one included).
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for a character that separates folders in a Windows path: "\" and "/". On every
// platform, for the Windows rules that are tested everywhere (windows_path.h).
constexpr bool IsWindowsPathSeparator(char c) { return c == '\\' || c == '/'; }

// True for a character that separates folders in a local path: kPathSeparator, and on Windows
// also "/".
constexpr bool IsPathSeparator(char c) {
#if defined(_WIN32)
    return IsWindowsPathSeparator(c);
#else
    return c == '/';
#endif
}

// A path cut after its last separator.
struct PathParts {
    std::string_view folder;  // up to and with the last separator; empty for a plain name
    std::string_view name;    // the rest; empty when the path ends with a separator
};

// Cuts `path` after its last separator (IsPathSeparator): "a/b/c.htm" gives "a/b/" and "c.htm";
// "c.htm" gives "" and "c.htm". The parts point into `path`, which must outlive them.
constexpr PathParts SplitLastName(std::string_view path) {
    std::size_t name_start = path.size();
    while (name_start > 0 && !IsPathSeparator(path[name_start - 1])) --name_start;
    return {path.substr(0, name_start), path.substr(name_start)};
}
// The parts would point into a string that is gone at the end of the statement.
PathParts SplitLastName(const std::string&& path) = delete;

}  // namespace velmora::platform
