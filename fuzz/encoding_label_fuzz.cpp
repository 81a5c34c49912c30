// Feeds arbitrary bytes as the charset a page declares (a <meta charset> label or a
// Content-Type value): whatever the input, nothing may read outside it, and a label resolves
// to a canonical name that is itself a label of the same encoding, or to nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "page/encoding_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string name = velmora::page::EncodingName(input);
    if (!name.empty() && velmora::page::EncodingName(name) != name) __builtin_trap();

    const std::string meta = velmora::page::MetaEncodingName(input);
    // A page whose bytes were read as ASCII to find its <meta> is not UTF-16.
    if (meta.rfind("UTF-16", 0) == 0) __builtin_trap();
    if (!meta.empty() && velmora::page::EncodingName(meta) != meta) __builtin_trap();

    const std::string charset = velmora::page::CharsetFromContentType(input);
    if (charset.size() > input.size()) __builtin_trap();
    velmora::page::MetaEncodingName(charset);
    return 0;
}
