#include "text/caseless_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct CompareCase {
    std::string a;
    std::string b;
    bool equal;
};

TEST(EqualsIgnoreCase, FoldsLatinCyrillicAndLatin1LettersOnly) {
    const CompareCase kCases[] = {
        {"MY-SITE", "my-site", true},
        {"Магазин", "МАГАЗИН", true},
        {"Ёлка", "ёЛКА", true},
        {"Ünïcode", "üNÏCODE", true},
        {"×", "÷", false},  // U+00D7 is no letter: it has no lower case
        {"my-site", "my-site ", false},
        {"my-site", "my-sit", false},
        {"ab", "a", false},
        {"", "", true},
        {"Ж", "ж", true},
        {"Ж", "ш", false},
        {"\xD0", "\xD0", true},   // truncated UTF-8 compares as the byte
        {"\xD0", "\xF0", false},  // different stray bytes stay different
        {"\xC0\x80", std::string(1, '\0'),
         false},  // an overlong sequence is not the character it spells
    };
    for (const CompareCase& c : kCases) {
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << "'" << c.a << "' vs '" << c.b << "'";
        EXPECT_EQ(EqualsIgnoreCase(c.b, c.a), c.equal) << "'" << c.b << "' vs '" << c.a << "'";
    }
}

TEST(FindIgnoreCase, ReturnsFirstMatchingPositionOrMinusOne) {
    const std::vector<std::string> items = {"shop", "My-Site", "my-site"};
    EXPECT_EQ(FindIgnoreCase(items, "MY-SITE"), 1);
    EXPECT_EQ(FindIgnoreCase(items, "SHOP"), 0);
    EXPECT_EQ(FindIgnoreCase(items, "blog"), -1);
    EXPECT_EQ(FindIgnoreCase({}, "shop"), -1);
}

}  // namespace
}  // namespace velmora
