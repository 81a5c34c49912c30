#include "url/site_url_check.h"

#include <algorithm>
#include <cstddef>

#include "text/text.h"
#include "url/uri_reference.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool HasInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) return true;
        pos += length;
    }
    return false;
}

}  // namespace

std::vector<std::string> SiteUrlWarnings(std::string_view site_url) {
    std::vector<std::string> warnings;
    const std::string shown = EncodeSiteUrl(site_url, NonAscii::kKeep);
    const auto warn = [&](std::string_view format) {
        warnings.push_back(FillTemplate(format, {shown}));
    };
    // The reader takes ASCII only; spaces, non-ASCII letters and stray bytes are looked at on
    // their own below.
    const std::string ascii = EncodeSiteUrl(site_url, NonAscii::kEncode);
    const UriReference uri = ReadUriReference(ascii);
    if (!uri.valid) {
        warnings.push_back(FillTemplate(
            "Предупреждение: URL сайта «%s» записан с ошибкой (знак %d), адреса страниц могут "
            "быть неверны.",
            {shown, static_cast<long long>(uri.error_offset + 1)}));
    } else {
        if (!EqualsIgnoreAsciiCase(uri.scheme, "http") &&
            !EqualsIgnoreAsciiCase(uri.scheme, "https")) {
            warn("Предупреждение: URL сайта «%s» не начинается с «http://» или «https://».");
        } else if (uri.host.empty()) {
            warn("Предупреждение: в URL сайта «%s» не указан сервер.");
        }
        if (uri.has_query) {
            warn(
                "Предупреждение: URL сайта «%s» содержит запрос («?»), пути страниц попадут "
                "в него.");
        }
        if (uri.has_fragment) {
            warn(
                "Предупреждение: URL сайта «%s» содержит фрагмент («#»), пути страниц попадут "
                "в него.");
        }
    }
    if (site_url.find(' ') != std::string_view::npos) {
        warn("Предупреждение: URL сайта «%s» содержит пробелы.");
    }
    if (HasControl(site_url)) {
        warn(
            "Предупреждение: URL сайта «%s» содержит управляющие символы, в списке они "
            "записаны кодами %%XX.");
    }
    if (HasInvalidUtf8(site_url)) {
        warn(
            "Предупреждение: URL сайта «%s» содержит байты не в UTF-8, в списке они записаны "
            "кодами %%XX.");
    }
    return warnings;
}

}  // namespace velmora
