/*
 * Converts text between UTF-8 and UTF-16 in both directions and compares exact results. Valid text
 * and lone surrogates must survive the round trip, while broken UTF-8 turns into replacement
 * characters and can't be turned back.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct Utf16Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

// Text that both directions turn into each other exactly.
const std::vector<Utf16Case> kRoundTrips = {
    {"empty", "", u""},
    {"ascii", "site\\index.htm", u"site\\index.htm"},
    {"cyrillic", "Папка\\файл.htm", u"Папка\\файл.htm"},
    {"three byte", "€ ₽", u"€ ₽"},
    {"outside the basic plane", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    {"lone high surrogate", "a\xED\xA0\x80z", std::u16string{u'a', char16_t{0xD800}, u'z'}},
    {"lone low surrogate at the end", "a\xED\xB0\x80", std::u16string{u'a', char16_t{0xDC00}}},
    {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

// Lone surrogates are written as three bytes, as if they were ordinary characters: ED A0 80 stands
// for D800. The NUL rows carry an explicit length, so text after the NUL counts too.
TEST(Utf16, BothDirectionsRoundTrip) {
    for (const Utf16Case& row : kRoundTrips) {
        EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16) << row.label;
        EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8) << row.label;
    }
}

// Each byte that fits no valid sequence gives one U+FFFD: C0 AF gives two, F4 90 80 80 gives four.
TEST(Utf16, InvalidUtf8BecomesReplacementCharacter) {
    const struct {
        const char* label;
        std::string utf8;
        std::u16string expected;
    } rows[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"cut-off sequence at the end", "ab\xD0", u"ab\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& row : rows) EXPECT_EQ(Utf8ToUtf16(row.utf8), row.expected) << row.label;
}

#if defined(_WIN32)
TEST(Utf16, WideTextIsUtf16) {
    // wchar_t has 16 bits on Windows, so U+1F600 takes two units.
    EXPECT_EQ(ToWide("Папка\xF0\x9F\x98\x80"), L"Папка\U0001F600");
    EXPECT_EQ(FromWide(L"Папка\U0001F600"), "Папка\xF0\x9F\x98\x80");
}
#endif

}  // namespace
}  // namespace velmora
