#pragma once

// The system's IDNA library, behind url/host_name's HostToAscii: libidn2 on POSIX
// (posix/idna_idn2.cpp), IdnToAscii on Windows (win/idna_win.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// `utf8_host` (valid UTF-8, no NUL) converted by the library's IDNA ToASCII, without its own
// STD3 rules (HostToAscii checks those the same way on every system); nullopt when refused.
std::optional<std::string> IdnaToAscii(std::string_view utf8_host);

}  // namespace velmora::platform
