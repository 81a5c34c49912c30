#include "page/page_value_text.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "page/char_refs.h"
#include "page/encoding_label.h"
#include "platform/charset.h"
#include "text/text.h"

namespace velmora::page {
namespace {

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// What DecodeAttributeValue changes: references, CR and NUL.
bool NeedsReferences(char c) { return c == '&' || c == '\r' || c == '\0'; }

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (IsAscii(text[at])) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = IsAscii(text[at]) ? 1 : Utf8SequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

PageValueText::PageValueText(std::string_view page, std::string_view charset, bool utf8)
    : page_(page) {
    if (utf8) return;
    // MetaEncodingName already reads a UTF-16 label as UTF-8: ASCII bytes were not UTF-16.
    std::string name = MetaEncodingName(charset);
    if (name.empty()) {
        detect_ = true;
    } else if (name != "UTF-8") {
        encoding_ = std::move(name);
    }
}

const std::string& PageValueText::Encoding() {
    if (detect_) {
        detect_ = false;
        if (!IsValidUtf8(page_)) encoding_ = "windows-1252";
    }
    return encoding_;
}

std::string PageValueText::operator()(std::string_view raw) {
    bool ascii = true;
    bool references = false;
    for (const char c : raw) {
        ascii = ascii && IsAscii(c);
        references = references || NeedsReferences(c);
    }
    if (ascii && !references) return std::string(raw);
    std::string text;
    if (ascii) {
        text = raw;
    } else if (const std::string& encoding = Encoding(); encoding.empty()) {
        text = ValidUtf8(raw);
    } else if (std::optional<std::string> decoded = platform::DecodeToUtf8(raw, encoding)) {
        text = std::move(*decoded);
    } else {
        text = ValidUtf8(raw);
    }
    return references ? DecodeAttributeValue(text) : text;
}

}  // namespace velmora::page
