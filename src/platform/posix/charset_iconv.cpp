// POSIX: page encodings decoded by iconv (glibc's).

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/charset.h"
#include "text/text.h"

namespace velmora::platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct IconvName {
    std::string_view canonical;
    std::string_view iconv;
};

// The canonical names glibc spells differently, and those browsers decode as a wider set than
// the label says: Shift_JIS as Windows' CP932, EUC-KR as CP949, Big5 with HKSCS, GBK as
// gb18030. The rest (UTF-8, IBM866, ISO-8859-N, KOI8-R, EUC-JP, ...) glibc knows as they are.
constexpr std::array<IconvName, 17> kIconvNames = {{
    {"windows-874", "CP874"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"macintosh", "MACINTOSH"},
    {"x-mac-cyrillic", "MAC-CYRILLIC"},
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"Shift_JIS", "CP932"},
    {"EUC-KR", "CP949"},
    {"Big5", "BIG5-HKSCS"},
    {"GBK", "GB18030"},
}};

std::string IconvNameOf(std::string_view name) {
    for (const IconvName& entry : kIconvNames) {
        if (EqualsIgnoreAsciiCase(entry.canonical, name)) return std::string(entry.iconv);
    }
    return std::string(name);
}

// Bytes skipped past a sequence iconv refuses: a whole unit for UTF-16, so that what follows
// is still read in step.
std::size_t SkipLength(std::string_view name) {
    return EqualsIgnoreAsciiCase(name, "UTF-16LE") || EqualsIgnoreAsciiCase(name, "UTF-16BE") ? 2
                                                                                              : 1;
}

struct IconvCloser {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenDecoder(std::string_view name) {
    // "//IGNORE" and "//TRANSLIT" change what iconv does with bad bytes: never from a page.
    if (name.empty() || name.find('/') != std::string_view::npos) return nullptr;
    const std::string from = IconvNameOf(name);
    const iconv_t cd = ::iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return IconvHandle(cd);
}

}  // namespace

std::optional<std::string> DecodeToUtf8(std::string_view bytes, std::string_view name) {
    const IconvHandle decoder = OpenDecoder(name);
    if (decoder == nullptr) return std::nullopt;
    const auto cd = static_cast<iconv_t>(decoder.get());
    const std::size_t skip = SkipLength(name);

    std::string out;
    out.reserve(bytes.size());
    std::array<char, 4096> chunk{};
    // iconv's input is not const for historical reasons; it only reads it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    bool flushed = false;
    while (!flushed) {
        char* chunk_end = chunk.data();
        std::size_t chunk_left = chunk.size();
        // With no input left, a stateful encoding (ISO-2022-JP) writes what it still holds.
        const std::size_t result = in_left > 0
                                       ? ::iconv(cd, &in, &in_left, &chunk_end, &chunk_left)
                                       : ::iconv(cd, nullptr, nullptr, &chunk_end, &chunk_left);
        const int error = errno;
        out.append(chunk.data(), static_cast<std::size_t>(chunk_end - chunk.data()));
        if (result != static_cast<std::size_t>(-1)) {
            flushed = in_left == 0 && chunk_end == chunk.data();
            continue;
        }
        if (error == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off by the end of the text: one U+FFFD for the
        // first byte, then on, as MultiByteToWideChar is made to do on Windows.
        out.append(kReplacement);
        const std::size_t step = std::min(skip, in_left);
        in += step;
        in_left -= step;
    }
    return out;
}

}  // namespace velmora::platform
