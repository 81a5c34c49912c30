#pragma once

#include <string>

namespace velmora::win32 {

// The system's text for an error code (GetLastError, LSTATUS): one UTF-8 sentence ending with
// "."; "Windows error N." when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace velmora::win32
