// POSIX: IDNA through libidn2, loaded at the first international host name.

#include <idn2.h>

#include <memory>

#include "platform/idna.h"
#include "platform/shared_library.h"

namespace velmora::platform {
namespace {

using ToAscii = decltype(idn2_to_ascii_8z);
using Free = decltype(idn2_free);

// Most sites' host names are ASCII and never need the library: mapping it and libunistring at
// every start cost about a millisecond of a small site's whole run.
struct Idn2 {
    std::optional<SharedLibrary> library;
    ToAscii* to_ascii = nullptr;
    Free* free = nullptr;
};

const Idn2& LoadedIdn2() {
    static const Idn2 idn2 = [] {
        Idn2 loaded;
        std::string error;
        loaded.library = SharedLibrary::Open("libidn2.so.0", error);
        if (loaded.library) {
            loaded.to_ascii = loaded.library->Function<ToAscii>("idn2_to_ascii_8z");
            loaded.free = loaded.library->Function<Free>("idn2_free");
        }
        return loaded;
    }();
    return idn2;
}

}  // namespace

std::optional<std::string> IdnaToAscii(std::string_view utf8_host) {
    const Idn2& idn2 = LoadedIdn2();
    // Without the library (the package depends on it) no international name can be checked.
    if (idn2.to_ascii == nullptr || idn2.free == nullptr) return std::nullopt;
    const std::string host(utf8_host);  // the library reads up to a NUL
    char* raw = nullptr;
    // Not IDN2_USE_STD3_ASCII_RULES: libidn2 2.3 drops a space or "_" under it instead of
    // refusing the name ("bü cher.de" would become the host of "bücher.de").
    const int status = idn2.to_ascii(host.c_str(), &raw, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    const std::unique_ptr<char, Free*> ascii(raw, idn2.free);
    if (status != IDN2_OK || ascii == nullptr) return std::nullopt;
    return std::string(ascii.get());
}

}  // namespace velmora::platform
