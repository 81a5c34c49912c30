#include "page/encoding_label.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora::page {
namespace {

struct LabelCase {
    std::string label;
    std::string name;  // EncodingName
    std::string meta;  // MetaEncodingName
};

void PrintTo(const LabelCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.label);
}

const LabelCase kLabelCases[] = {
    // Canonical names come back as the standard writes them, whatever the label's case.
    {"utf-8", "UTF-8", "UTF-8"},
    {"UTF8", "UTF-8", "UTF-8"},
    {"unicode-1-1-utf-8", "UTF-8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8", "UTF-8"},
    {"cp866", "IBM866", "IBM866"},
    {"Latin2", "ISO-8859-2", "ISO-8859-2"},
    {"iso_8859-5:1988", "ISO-8859-5", "ISO-8859-5"},
    {"iso-8859-6-i", "ISO-8859-6", "ISO-8859-6"},
    {"visual", "ISO-8859-8", "ISO-8859-8"},
    {"logical", "ISO-8859-8-I", "ISO-8859-8-I"},
    {"l6", "ISO-8859-10", "ISO-8859-10"},
    {"iso885913", "ISO-8859-13", "ISO-8859-13"},
    {"l9", "ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-16", "ISO-8859-16", "ISO-8859-16"},
    {"koi8", "KOI8-R", "KOI8-R"},
    {"koi8_r", "KOI8-R", "KOI8-R"},
    {"koi8-ru", "KOI8-U", "KOI8-U"},
    {"mac", "macintosh", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic", "x-mac-cyrillic"},
    {"tis-620", "windows-874", "windows-874"},
    {"x-cp1250", "windows-1250", "windows-1250"},
    {"CP1251", "windows-1251", "windows-1251"},
    {"windows-1258", "windows-1258", "windows-1258"},
    // Latin-1 and ASCII labels name windows-1252, and latin5 names windows-1254.
    {"iso-8859-1", "windows-1252", "windows-1252"},
    {"ascii", "windows-1252", "windows-1252"},
    {"US-ASCII", "windows-1252", "windows-1252"},
    {"latin1", "windows-1252", "windows-1252"},
    {"ansi_x3.4-1968", "windows-1252", "windows-1252"},
    {"latin5", "windows-1254", "windows-1254"},
    {"iso-8859-9", "windows-1254", "windows-1254"},
    // Multi-byte encodings; gb2312 is read as GBK, Big5-HKSCS as Big5.
    {"gb2312", "GBK", "GBK"},
    {"GB18030", "gb18030", "gb18030"},
    {"big5-hkscs", "Big5", "Big5"},
    {"x-euc-jp", "EUC-JP", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP", "ISO-2022-JP"},
    {"sjis", "Shift_JIS", "Shift_JIS"},
    {"windows-31j", "Shift_JIS", "Shift_JIS"},
    {"ks_c_5601-1987", "EUC-KR", "EUC-KR"},
    {"windows-949", "EUC-KR", "EUC-KR"},
    // UTF-16 stands as it is outside a page, but a page that could declare it in ASCII is not it.
    {"utf-16", "UTF-16LE", "UTF-8"},
    {"UTF-16LE", "UTF-16LE", "UTF-8"},
    {"ucs-2", "UTF-16LE", "UTF-8"},
    {"utf-16be", "UTF-16BE", "UTF-8"},
    {"unicodeFFFE", "UTF-16BE", "UTF-8"},
    // Encodings no system decoder does.
    {"iso-2022-kr", "", ""},
    {"hz-gb-2312", "", ""},
    {"iso-2022-cn-ext", "", ""},
    {"replacement", "", ""},
    {"x-user-defined", "", "windows-1252"},
    // The standard's ASCII whitespace around a label is ignored; nothing else is.
    {" \t\n\f\rkoi8-r \r\n", "KOI8-R", "KOI8-R"},
    {"\vkoi8-r", "", ""},
    {"koi8-r\x01", "", ""},
    {"koi8 r", "", ""},
    {"\"koi8-r\"", "", ""},
    // Labels that look right but are not in the standard.
    {"", "", ""},
    {"utf_8", "", ""},
    {"utf-32", "", ""},
    {"iso-8859-12", "", ""},
    {"windows-1259", "", ""},
    {"cp1252x", "", ""},
    {"utf-8\xC2\xA0", "", ""},
};

class EncodingNameTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(EncodingNameTest, NamesTheStandardsEncoding) {
    EXPECT_EQ(EncodingName(GetParam().label), GetParam().name);
}

TEST_P(EncodingNameTest, MetaDeclarationFollowsTheHtmlRules) {
    EXPECT_EQ(MetaEncodingName(GetParam().label), GetParam().meta);
}

INSTANTIATE_TEST_SUITE_P(Labels, EncodingNameTest, ::testing::ValuesIn(kLabelCases));

struct ContentTypeCase {
    std::string content_type;
    std::string charset;
};

void PrintTo(const ContentTypeCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.content_type);
}

const ContentTypeCase kContentTypeCases[] = {
    {"text/html; charset=windows-1251", "windows-1251"},
    {"text/html;charset=KOI8-R", "KOI8-R"},
    {"text/html; CHARSET=utf-8", "utf-8"},
    {"text/html; ChArSeT=utf-8", "utf-8"},
    // Blanks on both sides of "=".
    {"text/html; charset \t=\n utf-8", "utf-8"},
    // The value ends at a blank or ";", or is quoted.
    {"text/html; charset=utf-8; foo=bar", "utf-8"},
    {"text/html; charset=utf-8 foo", "utf-8"},
    {"text/html; charset=\"iso-8859-2\"", "iso-8859-2"},
    {"text/html; charset='iso-8859-2'; x", "iso-8859-2"},
    {"text/html; charset=\" koi8-r ;x\"", " koi8-r ;x"},
    {"text/html; charset='a\"b'", "a\"b"},
    // "charset" anywhere counts, even inside another word: the standard looks for the letters.
    {"charset=cp1251", "cp1251"},
    {"text/html; xcharset=cp1251", "cp1251"},
    // A "charset" without "=" after it does not stop the search.
    {"text/html; charset; charset=cp1251", "cp1251"},
    {"text/html; charsetcharset=cp1251", "cp1251"},
    {"text/html; charset x; charset=cp1251", "cp1251"},
    // No value: nothing, even when a later "charset=" would have one.
    {"text/html; charset=", ""},
    {"text/html; charset=  ", ""},
    {"text/html; charset=;", ""},
    {"text/html; charset=\"utf-8", ""},
    {"text/html; charset='utf-8; charset=koi8-r", ""},
    {"text/html; charset=\"\"", ""},
    {"text/html", ""},
    {"text/html; charset", ""},
    {"", ""},
    {"text/html; chars et=utf-8", ""},
};

class CharsetFromContentTypeTest : public ::testing::TestWithParam<ContentTypeCase> {};

TEST_P(CharsetFromContentTypeTest, ExtractsAsAMetaElementsContent) {
    EXPECT_EQ(CharsetFromContentType(GetParam().content_type), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(ContentTypes, CharsetFromContentTypeTest,
                         ::testing::ValuesIn(kContentTypeCases));

}  // namespace
}  // namespace velmora::page
