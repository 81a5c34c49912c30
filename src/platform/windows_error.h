#pragma once

// Windows error codes as the system words them, for every part of the program that calls
// Windows itself (the registry store, the window, the console). Declared without windows.h.

#include <string>
#include <system_error>

namespace velmora::platform {

// A Windows error code (GetLastError, LSTATUS) with the system's own one-line text
// (FormatMessageW) as its message, and the usual std::errc conditions for the common codes.
std::error_code WindowsError(unsigned long code);

// ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW's headers lack: what NewFile::Publish reports when
// a folder stands where the file should go.
inline constexpr unsigned long kErrorDirectoryNotSupported = 336;

// The system's text for an error code: one UTF-8 sentence ending with "."; "ошибка Windows N."
// when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace velmora::platform
