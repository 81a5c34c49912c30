#include "page/encoding_label.h"

#include <array>
#include <cstddef>
#include <optional>

#include "page/html_space.h"
#include "page/inline_text.h"
#include "text/text.h"

namespace velmora::page {
namespace {

// Encodings the standard knows that no system decoder does: "replacement" stands for encodings
// whose pages could smuggle ASCII past filters and are read as one U+FFFD; x-user-defined maps
// bytes into the Private Use Area.
constexpr std::string_view kReplacement = "replacement";
constexpr std::string_view kUserDefined = "x-user-defined";

struct Label {
    InlineText<19> label;
    InlineText<16> name;
};

// The Encoding Standard's table of labels, encoding by encoding, in its order.
constexpr std::array kLabels = {
    // The Encoding
    Label{"unicode-1-1-utf-8", "UTF-8"},
    Label{"unicode11utf8", "UTF-8"},
    Label{"unicode20utf8", "UTF-8"},
    Label{"utf-8", "UTF-8"},
    Label{"utf8", "UTF-8"},
    Label{"x-unicode20utf8", "UTF-8"},
    // Legacy single-byte encodings
    Label{"866", "IBM866"},
    Label{"cp866", "IBM866"},
    Label{"csibm866", "IBM866"},
    Label{"ibm866", "IBM866"},
    Label{"csisolatin2", "ISO-8859-2"},
    Label{"iso-8859-2", "ISO-8859-2"},
    Label{"iso-ir-101", "ISO-8859-2"},
    Label{"iso8859-2", "ISO-8859-2"},
    Label{"iso88592", "ISO-8859-2"},
    Label{"iso_8859-2", "ISO-8859-2"},
    Label{"iso_8859-2:1987", "ISO-8859-2"},
    Label{"l2", "ISO-8859-2"},
    Label{"latin2", "ISO-8859-2"},
    Label{"csisolatin3", "ISO-8859-3"},
    Label{"iso-8859-3", "ISO-8859-3"},
    Label{"iso-ir-109", "ISO-8859-3"},
    Label{"iso8859-3", "ISO-8859-3"},
    Label{"iso88593", "ISO-8859-3"},
    Label{"iso_8859-3", "ISO-8859-3"},
    Label{"iso_8859-3:1988", "ISO-8859-3"},
    Label{"l3", "ISO-8859-3"},
    Label{"latin3", "ISO-8859-3"},
    Label{"csisolatin4", "ISO-8859-4"},
    Label{"iso-8859-4", "ISO-8859-4"},
    Label{"iso-ir-110", "ISO-8859-4"},
    Label{"iso8859-4", "ISO-8859-4"},
    Label{"iso88594", "ISO-8859-4"},
    Label{"iso_8859-4", "ISO-8859-4"},
    Label{"iso_8859-4:1988", "ISO-8859-4"},
    Label{"l4", "ISO-8859-4"},
    Label{"latin4", "ISO-8859-4"},
    Label{"csisolatincyrillic", "ISO-8859-5"},
    Label{"cyrillic", "ISO-8859-5"},
    Label{"iso-8859-5", "ISO-8859-5"},
    Label{"iso-ir-144", "ISO-8859-5"},
    Label{"iso8859-5", "ISO-8859-5"},
    Label{"iso88595", "ISO-8859-5"},
    Label{"iso_8859-5", "ISO-8859-5"},
    Label{"iso_8859-5:1988", "ISO-8859-5"},
    Label{"arabic", "ISO-8859-6"},
    Label{"asmo-708", "ISO-8859-6"},
    Label{"csiso88596e", "ISO-8859-6"},
    Label{"csiso88596i", "ISO-8859-6"},
    Label{"csisolatinarabic", "ISO-8859-6"},
    Label{"ecma-114", "ISO-8859-6"},
    Label{"iso-8859-6", "ISO-8859-6"},
    Label{"iso-8859-6-e", "ISO-8859-6"},
    Label{"iso-8859-6-i", "ISO-8859-6"},
    Label{"iso-ir-127", "ISO-8859-6"},
    Label{"iso8859-6", "ISO-8859-6"},
    Label{"iso88596", "ISO-8859-6"},
    Label{"iso_8859-6", "ISO-8859-6"},
    Label{"iso_8859-6:1987", "ISO-8859-6"},
    Label{"csisolatingreek", "ISO-8859-7"},
    Label{"ecma-118", "ISO-8859-7"},
    Label{"elot_928", "ISO-8859-7"},
    Label{"greek", "ISO-8859-7"},
    Label{"greek8", "ISO-8859-7"},
    Label{"iso-8859-7", "ISO-8859-7"},
    Label{"iso-ir-126", "ISO-8859-7"},
    Label{"iso8859-7", "ISO-8859-7"},
    Label{"iso88597", "ISO-8859-7"},
    Label{"iso_8859-7", "ISO-8859-7"},
    Label{"iso_8859-7:1987", "ISO-8859-7"},
    Label{"sun_eu_greek", "ISO-8859-7"},
    Label{"csiso88598e", "ISO-8859-8"},
    Label{"csisolatinhebrew", "ISO-8859-8"},
    Label{"hebrew", "ISO-8859-8"},
    Label{"iso-8859-8", "ISO-8859-8"},
    Label{"iso-8859-8-e", "ISO-8859-8"},
    Label{"iso-ir-138", "ISO-8859-8"},
    Label{"iso8859-8", "ISO-8859-8"},
    Label{"iso88598", "ISO-8859-8"},
    Label{"iso_8859-8", "ISO-8859-8"},
    Label{"iso_8859-8:1988", "ISO-8859-8"},
    Label{"visual", "ISO-8859-8"},
    Label{"csiso88598i", "ISO-8859-8-I"},
    Label{"iso-8859-8-i", "ISO-8859-8-I"},
    Label{"logical", "ISO-8859-8-I"},
    Label{"csisolatin6", "ISO-8859-10"},
    Label{"iso-8859-10", "ISO-8859-10"},
    Label{"iso-ir-157", "ISO-8859-10"},
    Label{"iso8859-10", "ISO-8859-10"},
    Label{"iso885910", "ISO-8859-10"},
    Label{"l6", "ISO-8859-10"},
    Label{"latin6", "ISO-8859-10"},
    Label{"iso-8859-13", "ISO-8859-13"},
    Label{"iso8859-13", "ISO-8859-13"},
    Label{"iso885913", "ISO-8859-13"},
    Label{"iso-8859-14", "ISO-8859-14"},
    Label{"iso8859-14", "ISO-8859-14"},
    Label{"iso885914", "ISO-8859-14"},
    Label{"csisolatin9", "ISO-8859-15"},
    Label{"iso-8859-15", "ISO-8859-15"},
    Label{"iso8859-15", "ISO-8859-15"},
    Label{"iso885915", "ISO-8859-15"},
    Label{"iso_8859-15", "ISO-8859-15"},
    Label{"l9", "ISO-8859-15"},
    Label{"iso-8859-16", "ISO-8859-16"},
    Label{"cskoi8r", "KOI8-R"},
    Label{"koi", "KOI8-R"},
    Label{"koi8", "KOI8-R"},
    Label{"koi8-r", "KOI8-R"},
    Label{"koi8_r", "KOI8-R"},
    Label{"koi8-ru", "KOI8-U"},
    Label{"koi8-u", "KOI8-U"},
    Label{"csmacintosh", "macintosh"},
    Label{"mac", "macintosh"},
    Label{"macintosh", "macintosh"},
    Label{"x-mac-roman", "macintosh"},
    Label{"dos-874", "windows-874"},
    Label{"iso-8859-11", "windows-874"},
    Label{"iso8859-11", "windows-874"},
    Label{"iso885911", "windows-874"},
    Label{"tis-620", "windows-874"},
    Label{"windows-874", "windows-874"},
    Label{"cp1250", "windows-1250"},
    Label{"windows-1250", "windows-1250"},
    Label{"x-cp1250", "windows-1250"},
    Label{"cp1251", "windows-1251"},
    Label{"windows-1251", "windows-1251"},
    Label{"x-cp1251", "windows-1251"},
    Label{"ansi_x3.4-1968", "windows-1252"},
    Label{"ascii", "windows-1252"},
    Label{"cp1252", "windows-1252"},
    Label{"cp819", "windows-1252"},
    Label{"csisolatin1", "windows-1252"},
    Label{"ibm819", "windows-1252"},
    Label{"iso-8859-1", "windows-1252"},
    Label{"iso-ir-100", "windows-1252"},
    Label{"iso8859-1", "windows-1252"},
    Label{"iso88591", "windows-1252"},
    Label{"iso_8859-1", "windows-1252"},
    Label{"iso_8859-1:1987", "windows-1252"},
    Label{"l1", "windows-1252"},
    Label{"latin1", "windows-1252"},
    Label{"us-ascii", "windows-1252"},
    Label{"windows-1252", "windows-1252"},
    Label{"x-cp1252", "windows-1252"},
    Label{"cp1253", "windows-1253"},
    Label{"windows-1253", "windows-1253"},
    Label{"x-cp1253", "windows-1253"},
    Label{"cp1254", "windows-1254"},
    Label{"csisolatin5", "windows-1254"},
    Label{"iso-8859-9", "windows-1254"},
    Label{"iso-ir-148", "windows-1254"},
    Label{"iso8859-9", "windows-1254"},
    Label{"iso88599", "windows-1254"},
    Label{"iso_8859-9", "windows-1254"},
    Label{"iso_8859-9:1989", "windows-1254"},
    Label{"l5", "windows-1254"},
    Label{"latin5", "windows-1254"},
    Label{"windows-1254", "windows-1254"},
    Label{"x-cp1254", "windows-1254"},
    Label{"cp1255", "windows-1255"},
    Label{"windows-1255", "windows-1255"},
    Label{"x-cp1255", "windows-1255"},
    Label{"cp1256", "windows-1256"},
    Label{"windows-1256", "windows-1256"},
    Label{"x-cp1256", "windows-1256"},
    Label{"cp1257", "windows-1257"},
    Label{"windows-1257", "windows-1257"},
    Label{"x-cp1257", "windows-1257"},
    Label{"cp1258", "windows-1258"},
    Label{"windows-1258", "windows-1258"},
    Label{"x-cp1258", "windows-1258"},
    Label{"x-mac-cyrillic", "x-mac-cyrillic"},
    Label{"x-mac-ukrainian", "x-mac-cyrillic"},
    // Legacy multi-byte Chinese (simplified) encodings
    Label{"chinese", "GBK"},
    Label{"csgb2312", "GBK"},
    Label{"csiso58gb231280", "GBK"},
    Label{"gb2312", "GBK"},
    Label{"gb_2312", "GBK"},
    Label{"gb_2312-80", "GBK"},
    Label{"gbk", "GBK"},
    Label{"iso-ir-58", "GBK"},
    Label{"x-gbk", "GBK"},
    Label{"gb18030", "gb18030"},
    // Legacy multi-byte Chinese (traditional) encodings
    Label{"big5", "Big5"},
    Label{"big5-hkscs", "Big5"},
    Label{"cn-big5", "Big5"},
    Label{"csbig5", "Big5"},
    Label{"x-x-big5", "Big5"},
    // Legacy multi-byte Japanese encodings
    Label{"cseucpkdfmtjapanese", "EUC-JP"},
    Label{"euc-jp", "EUC-JP"},
    Label{"x-euc-jp", "EUC-JP"},
    Label{"csiso2022jp", "ISO-2022-JP"},
    Label{"iso-2022-jp", "ISO-2022-JP"},
    Label{"csshiftjis", "Shift_JIS"},
    Label{"ms932", "Shift_JIS"},
    Label{"ms_kanji", "Shift_JIS"},
    Label{"shift-jis", "Shift_JIS"},
    Label{"shift_jis", "Shift_JIS"},
    Label{"sjis", "Shift_JIS"},
    Label{"windows-31j", "Shift_JIS"},
    Label{"x-sjis", "Shift_JIS"},
    // Legacy multi-byte Korean encodings
    Label{"cseuckr", "EUC-KR"},
    Label{"csksc56011987", "EUC-KR"},
    Label{"euc-kr", "EUC-KR"},
    Label{"iso-ir-149", "EUC-KR"},
    Label{"korean", "EUC-KR"},
    Label{"ks_c_5601-1987", "EUC-KR"},
    Label{"ks_c_5601-1989", "EUC-KR"},
    Label{"ksc5601", "EUC-KR"},
    Label{"ksc_5601", "EUC-KR"},
    Label{"windows-949", "EUC-KR"},
    // Legacy miscellaneous encodings
    Label{"csiso2022kr", kReplacement},
    Label{"hz-gb-2312", kReplacement},
    Label{"iso-2022-cn", kReplacement},
    Label{"iso-2022-cn-ext", kReplacement},
    Label{"iso-2022-kr", kReplacement},
    Label{"unicodefffe", "UTF-16BE"},
    Label{"utf-16be", "UTF-16BE"},
    Label{"csunicode", "UTF-16LE"},
    Label{"iso-10646-ucs-2", "UTF-16LE"},
    Label{"ucs-2", "UTF-16LE"},
    Label{"unicode", "UTF-16LE"},
    Label{"unicodefeff", "UTF-16LE"},
    Label{"utf-16", "UTF-16LE"},
    Label{"utf-16le", "UTF-16LE"},
    Label{"x-user-defined", kUserDefined},
};

// The encoding's name as the standard writes it, kReplacement and kUserDefined included.
std::string_view StandardName(std::string_view label) {
    const std::string lower = LowerAscii(TrimHtmlSpace(label));
    for (const Label& entry : kLabels) {
        if (entry.label.view() == lower) return entry.name.view();
    }
    return {};
}

// The charset value after "charset" (and any blanks) at `pos`: nullopt when no "=" follows there,
// so that the search goes on; "" when the value is empty or its quote is never closed.
std::optional<std::string> CharsetValueAt(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsHtmlSpace(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] != '=') return std::nullopt;
    ++pos;
    while (pos < text.size() && IsHtmlSpace(text[pos])) ++pos;
    if (pos >= text.size()) return std::string();
    const char first = text[pos];
    if (first == '"' || first == '\'') {
        const std::size_t close = text.find(first, pos + 1);
        if (close == std::string_view::npos) return std::string();
        return std::string(text.substr(pos + 1, close - pos - 1));
    }
    std::size_t end = pos;
    while (end < text.size() && !IsHtmlSpace(text[end]) && text[end] != ';') ++end;
    return std::string(text.substr(pos, end - pos));
}

}  // namespace

std::string EncodingName(std::string_view label) {
    const std::string_view name = StandardName(label);
    if (name == kReplacement || name == kUserDefined) return {};
    return std::string(name);
}

std::string MetaEncodingName(std::string_view label) {
    const std::string_view name = StandardName(label);
    if (name == "UTF-16LE" || name == "UTF-16BE") return "UTF-8";
    if (name == kUserDefined) return "windows-1252";
    if (name == kReplacement) return {};
    return std::string(name);
}

std::string CharsetFromContentType(std::string_view content_type) {
    static constexpr std::string_view kCharset = "charset";
    const std::string lower = LowerAscii(content_type);
    std::size_t pos = 0;
    while ((pos = lower.find(kCharset, pos)) != std::string::npos) {
        pos += kCharset.size();
        if (std::optional<std::string> value = CharsetValueAt(content_type, pos)) return *value;
    }
    return {};
}

}  // namespace velmora::page
