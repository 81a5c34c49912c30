// POSIX: IDNA through libidn2.

#include <idn2.h>

#include <memory>

#include "platform/idna.h"

namespace velmora::platform {

std::optional<std::string> IdnaToAscii(std::string_view utf8_host) {
    const std::string host(utf8_host);  // the library reads up to a NUL
    char* raw = nullptr;
    // Not IDN2_USE_STD3_ASCII_RULES: libidn2 2.3 drops a space or "_" under it instead of
    // refusing the name ("bü cher.de" would become the host of "bücher.de").
    const int status = idn2_to_ascii_8z(host.c_str(), &raw, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    const std::unique_ptr<char, void (*)(void*)> ascii(raw, idn2_free);
    if (status != IDN2_OK || ascii == nullptr) return std::nullopt;
    return std::string(ascii.get());
}

}  // namespace velmora::platform
