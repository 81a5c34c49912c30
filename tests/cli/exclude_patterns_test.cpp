#include "cli/exclude_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/list_options.h"
#include "text/pattern_list.h"

namespace velmora::cli {
namespace {

// Judged by what the list skips, as the walk reads it, not by how it is spelled.
TEST(CombinedExcludePatterns, EachValueAddsToTheListAndAnEmptyOneClearsIt) {
    const struct {
        std::vector<std::string> values;
        std::vector<std::string> skipped;
        std::vector<std::string> kept;
    } rows[] = {
        {{}, {"top100.htm", "_vti_cnf", "2009"}, {"draft.htm"}},
        {{"draft"}, {"draft.htm"}, {"top100.htm", "_vti_cnf"}},
        {{"draft", "tmp"}, {"draft.htm", "tmp"}, {"top100.htm", "_vti_cnf"}},
        {{"|_vti_|draft|", "00"}, {"_vti_cnf", "draft.htm", "top100.htm"}, {"a.htm"}},
        // A list's end that is never read (a warning says so) adds nothing either.
        {{"|a|b", "c"}, {"a.htm", "c.htm"}, {"b.htm"}},
        {{"|a||b|", "|c|"}, {"a.htm", "c.htm"}, {"b.htm"}},
        {{"|", "c"}, {"c.htm"}, {"top100.htm"}},
        // Empty: nothing skipped so far.
        {{""}, {}, {"top100.htm", "_vti_cnf", "a.htm"}},
        {{"a", ""}, {}, {"a.htm", "top100.htm"}},
        {{"a", "", "b"}, {"b.htm"}, {"a.htm", "top100.htm"}},
        {{"", "|x|y|"}, {"x.htm", "y.htm"}, {"top100.htm"}},
        // Alone, a fragment is taken as given, "|" and all.
        {{"a|b"}, {"xa|by"}, {"a.htm", "b.htm"}},
        {{"", "a|b"}, {"xa|by"}, {"a.htm", "b.htm"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.values));
        const std::string patterns = CombinedExcludePatterns(row.values, ExclusionPatterns);
        for (const std::string& name : row.skipped) {
            EXPECT_TRUE(MatchesPatternList(name, patterns)) << name << " in " << patterns;
        }
        for (const std::string& name : row.kept) {
            EXPECT_FALSE(MatchesPatternList(name, patterns)) << name << " in " << patterns;
        }
    }
}

}  // namespace
}  // namespace velmora::cli
