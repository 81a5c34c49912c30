/*
 * Looks for problems in a site URL and returns them as finished messages in a fixed order; an
 * empty result means that none of the checks fired. SiteUrlWarnings parses an ASCII-encoded copy
 * to judge scheme, server, query and fragment, then scans the original bytes for spaces, control
 * characters and broken UTF-8, which the encoding would have hidden. The findings add up, so one
 * URL can yield several lines.
 */
#include "core/site_url_check.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cstddef>

#include "core/text.h"
#include "core/url_encoding.h"

namespace velmora {
namespace {

// The parsed form of a URL, freed with it.
class ParsedUri {
  public:
    // The ranges in uri_ point into `text` instead of copying it, so the string must outlive this
    // object and must not be a temporary.
    explicit ParsedUri(const std::string& text) {
        const char* error_pos = nullptr;
        ok_ = uriParseSingleUriA(&uri_, text.c_str(), &error_pos) == URI_SUCCESS;
        if (!ok_ && error_pos != nullptr) error_offset_ = error_pos - text.c_str();
    }
    ~ParsedUri() { uriFreeUriMembersA(&uri_); }
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;

    bool ok() const { return ok_; }
    std::ptrdiff_t error_offset() const { return error_offset_; }
    const UriUriA& uri() const { return uri_; }

  private:
    UriUriA uri_{};
    bool ok_ = false;
    std::ptrdiff_t error_offset_ = 0;
};

std::string_view RangeText(const UriTextRangeA& range) {
    // A component missing from the URL has null pointers. It reads as empty text here, and Present
    // is what tells it from one that is there but empty.
    if (range.first == nullptr || range.afterLast == nullptr) return {};
    return {range.first, static_cast<std::size_t>(range.afterLast - range.first)};
}

bool Present(const UriTextRangeA& range) { return range.first != nullptr; }

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xD0 would be -48 and wrongly pass the test
        // for < 0x20.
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
        // Zero marks a malformed sequence; returning here also keeps the loop from standing still,
        // since `pos` would not advance.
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
        warnings.push_back(FormatMessage(format, {shown}));
    };
    // uriparser reads ASCII only; spaces, non-ASCII letters and stray bytes are looked at
    // on their own below.
    const std::string ascii = EncodeSiteUrl(site_url, NonAscii::kEncode);
    const ParsedUri parsed(ascii);
    if (!parsed.ok()) {
        warnings.push_back(FormatMessage(
            "Предупреждение: URL сайта «%s» записан с ошибкой (знак %d), адреса страниц могут "
            "быть неверны.",
            {shown, static_cast<long long>(parsed.error_offset() + 1)}));
    } else {
        const UriUriA& uri = parsed.uri();
        const std::string_view scheme = RangeText(uri.scheme);
        // A URL typed as "host/docs/" parses as a relative path with no scheme, so it gets this
        // warning and not the missing-server one as well.
        if (!EqualsIgnoreAsciiCase(scheme, "http") && !EqualsIgnoreAsciiCase(scheme, "https")) {
            warn("Предупреждение: URL сайта «%s» не начинается с «http://» или «https://».");
        } else if (RangeText(uri.hostText).empty()) {
            warn("Предупреждение: в URL сайта «%s» не указан сервер.");
        }
        if (Present(uri.query)) {
            warn(
                "Предупреждение: URL сайта «%s» содержит запрос («?»), пути страниц попадут "
                "в него.");
        }
        if (Present(uri.fragment)) {
            warn(
                "Предупреждение: URL сайта «%s» содержит фрагмент («#»), пути страниц попадут "
                "в него.");
        }
    }
    if (site_url.find(' ') != std::string_view::npos) {
        warn("Предупреждение: URL сайта «%s» содержит пробелы.");
    }
    if (HasControl(site_url)) {
        // The text is a FormatMessage template, so "%%XX" is shown as "%XX".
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
