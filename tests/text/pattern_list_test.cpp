#include "text/pattern_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

TEST(PatternList, IsPatternListWhenFirstCharacterIsBar) {
    EXPECT_TRUE(IsPatternList("|_vti_|00|"));
    EXPECT_TRUE(IsPatternList("|"));
    EXPECT_FALSE(IsPatternList(""));
    EXPECT_FALSE(IsPatternList("abc|"));
    EXPECT_FALSE(IsPatternList(" |a|"));
}

struct MatchCase {
    std::string name;
    std::string patterns;
    bool expected;
};

void PrintTo(const MatchCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.name) << " in " << ::testing::PrintToString(row.patterns);
}

class MatchesPatternListTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesPatternListTest, MatchesWhenNameContainsAPattern) {
    EXPECT_EQ(MatchesPatternList(GetParam().name, GetParam().patterns), GetParam().expected)
        << "name '" << GetParam().name << "', patterns '" << GetParam().patterns << "'";
}

INSTANTIATE_TEST_SUITE_P(
    PatternList, MatchesPatternListTest,
    ::testing::Values(
        MatchCase{"_vti_cnf", "|_vti_|00|", true}, MatchCase{"x_vti_y.htm", "|_vti_|00|", true},
        MatchCase{"page100.htm", "|_vti_|00|", true}, MatchCase{"2000.htm", "|_vti_|00|", true},
        MatchCase{"page10.htm", "|_vti_|00|", false}, MatchCase{"_VTI_CNF", "|_vti_|00|", false},
        MatchCase{"_vti.htm", "|_vti_|00|", false},
        // A partial match does not hide one that starts inside it; at the very end too.
        MatchCase{"__vt_vti_", "|_vti_|", true}, MatchCase{"p0-00", "|00|", true},
        MatchCase{"0", "|00|", false},
        // "|a|b" holds only "a".
        MatchCase{"xa", "|a|b", true}, MatchCase{"xb", "|a|b", false},
        // Items after the first empty one are never read.
        MatchCase{"a", "||a|", false}, MatchCase{"b", "|a||b|", false},
        // A text without the leading bar is one pattern, bars included.
        MatchCase{"xabcx", "abc", true}, MatchCase{"ab", "abc", false},
        MatchCase{"a|b", "a|b", true}, MatchCase{"a", "a|b", false},
        MatchCase{"anything", "", false}, MatchCase{"", "", false},
        MatchCase{"anything", "|", false}, MatchCase{"Пример", "|имер|", true},
        MatchCase{"ПРИМЕР", "|имер|", false}));

// The piece MatchesPatternList never reads, so that a warning can name it; the cases above
// show the same lists matched.
TEST(FindUnreadPatterns, NamesThePieceNeverRead) {
    using Kind = UnreadPatterns::Kind;
    const struct {
        const char* list;
        Kind kind;
        const char* rest;
    } rows[] = {
        {"|_vti_|00|", Kind::kNone, ""},
        {"", Kind::kNone, ""},
        {"abc", Kind::kNone, ""},
        {"a|b", Kind::kNone, ""},
        {"|", Kind::kNone, ""},
        {"|a||", Kind::kNone, ""},
        {"|a|b", Kind::kLastItemOpen, "b"},
        {"|a", Kind::kLastItemOpen, "a"},
        {"|a||b|", Kind::kAfterEmptyItem, "b|"},
        {"||a|", Kind::kAfterEmptyItem, "a|"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        const UnreadPatterns unread = FindUnreadPatterns(row.list);
        EXPECT_EQ(unread.kind, row.kind);
        EXPECT_EQ(unread.rest, row.rest);
    }
}

}  // namespace
}  // namespace velmora
