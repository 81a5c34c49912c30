#pragma once

// The IDNA library behind HostToAscii: libidn2 on POSIX (host_name_idn2.cpp), the system's
// IdnToAscii on Windows (host_name_win.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// `utf8_host` (valid UTF-8, no NUL) converted by the library's IDNA ToASCII, without its own
// STD3 rules (HostToAscii checks those the same way on every system); nullopt when refused.
std::optional<std::string> IdnaToAscii(std::string_view utf8_host);

}  // namespace velmora
