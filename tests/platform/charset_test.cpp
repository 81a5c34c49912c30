#include "platform/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::platform {
namespace {

struct DecodeCase {
    const char* encoding;
    std::string bytes;
    std::string utf8;
    bool everywhere = true;  // false: some systems lack the tables (Wine: ISO-2022-JP, gb18030)
};

// "страница" (page) as Russian sites write it, and the texts whose bytes differ most between
// the encodings that share a name's prefix.
const DecodeCase kDecodeCases[] = {
    {"windows-1251", "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0", "страница"},
    {"KOI8-R", "\xD3\xD4\xD2\xC1\xCE\xC9\xC3\xC1", "страница"},
    {"koi8-r", "\xD3\xD4\xD2\xC1\xCE\xC9\xC3\xC1", "страница"},
    {"KOI8-U", "\xA4\xA6", "єі"},
    {"IBM866", "\xE1\xE2\xE0\xA0\xAD\xA8\xE6\xA0", "страница"},
    {"x-mac-cyrillic", "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0", "страница"},
    {"ISO-8859-5", "\xE1\xE2\xE0\xD0\xDD\xD8\xE6\xD0", "страница"},
    {"windows-1252", "\x80 caf\xE9", "€ café"},
    {"ISO-8859-15", "\xA4", "€"},
    {"macintosh", "\x8A", "ä"},
    {"UTF-8", "стр", "стр"},
    {"UTF-16LE", std::string("A\0\x11\x04", 4), "AБ"},
    {"UTF-16BE", std::string("\0A\x04\x11", 4), "AБ"},
    {"UTF-16LE", std::string("\x3D\xD8\x00\xDE", 4), "\U0001F600"},
    {"Shift_JIS", "\x83\x79\x81\x5B\x83\x57", "ページ"},
    {"Shift_JIS", "\x87\x40", "①"},  // an NEC row: browsers read Shift_JIS as CP932
    {"EUC-JP", "\xA5\xDA\xA1\xBC\xA5\xB8", "ページ"},
    {"ISO-2022-JP", "\x1B$B%Z!<%8\x1B(B.", "ページ.", false},
    {"EUC-KR", "\xC6\xE4\xC0\xCC\xC1\xF6", "페이지"},
    {"GBK", "\xD2\xB3", "页"},
    {"gb18030", "\x81\x30\x81\x30", "\u0080", false},
    {"Big5", "\xAD\xB6", "頁"},
    {"windows-1251", "", ""},
};

TEST(Charset, DecodesEachEncodingToUtf8) {
    for (const DecodeCase& row : kDecodeCases) {
        const std::optional<std::string> utf8 = DecodeToUtf8(row.bytes, row.encoding);
        if (!utf8 && !row.everywhere) continue;  // refused as unknown, as the header allows
        EXPECT_EQ(utf8, row.utf8) << row.encoding;
    }
}

const DecodeCase kInvalidCases[] = {
    {"UTF-8", "a\xFFz", "a\uFFFDz"},
    {"UTF-8", "a\xC0\xAFz", "a\uFFFD\uFFFDz"},                 // an overlong "/"
    {"UTF-8", "a\xED\xA0\x80z", "a\uFFFD\uFFFD\uFFFDz"},       // a surrogate
    {"UTF-8", "ab\xE2\x82", "ab\uFFFD\uFFFD"},                 // cut off at the end
    {"Shift_JIS", "\x83\x79\x83\x20\x83\x57", "ペ\uFFFD ジ"},  // a lead byte without its trail
    {"UTF-16LE", std::string("A\0\0\xDCZ\0", 6), "A\uFFFDZ"},  // a lone low surrogate
    {"UTF-16BE", std::string("\xD8\0\0A", 4), "\uFFFDA"},      // a lone high surrogate
    {"UTF-16BE", std::string("\0A\0", 3), "A\uFFFD"},          // an odd last byte
};

TEST(Charset, BytesOutsideTheEncodingBecomeReplacementCharacters) {
    for (const DecodeCase& row : kInvalidCases) {
        EXPECT_EQ(DecodeToUtf8(row.bytes, row.encoding), row.utf8) << row.encoding;
    }
}

TEST(Charset, LongTextsDecodeWhole) {
    std::string bytes;
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        bytes += "стр\xFFаница ";
        utf8 += "стр\uFFFDаница ";
    }
    // Far more than one buffer of output, each with a bad byte to step over.
    EXPECT_EQ(DecodeToUtf8(bytes, "UTF-8"), utf8);
}

TEST(Charset, UnknownEncodingIsRefused) {
    for (const char* name : {"", "no-such-encoding", "replacement", "x-user-defined",
                             "windows-1259", "UTF-8//IGNORE"}) {
        EXPECT_EQ(DecodeToUtf8("abc", name), std::nullopt) << name;
    }
}

}  // namespace
}  // namespace velmora::platform
