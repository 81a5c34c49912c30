#pragma once

// Rules of Windows paths and file names, in plain C++ so that they are tested on every
// platform. win/paths_win.cpp applies them at the edge to the system.

#include <string>
#include <string_view>
#include <system_error>

namespace velmora::windows_path {

// The "\\?\" form of a full path, which the wide Windows API takes past 260 characters:
// "C:\a" gives "\\?\C:\a", "\\server\share\a" gives "\\?\UNC\server\share\a"; "/" becomes "\".
// Paths already in "\\?\" or "\\.\" form and paths that are not full (relative, "\a" without a
// drive, "C:a") come back unchanged, as the "\\?\" form turns off the system's own resolving
// of "." and "..": resolve those first (GetFullPathNameW does).
std::string ExtendedLengthPath(std::string_view full_path);

// The path as a person wrote it, for messages: the "\\?\" prefix taken off again.
std::string DisplayPath(std::string_view path);

// Why Windows would refuse `name` as one file or folder name, or map it to a device instead of
// a file: a character of <>:"|?* or a control character, a device name (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, also with an extension, any letter case), or a final dot or space,
// which Windows drops silently. An empty error_code for a good name.
std::error_code CheckFileName(std::string_view name);

// The error category of CheckFileName's errors; messages name the rule.
enum class NameError { kForbiddenCharacter = 1, kDeviceName, kTrailingDotOrSpace };
const std::error_category& NameErrorCategory();

}  // namespace velmora::windows_path
