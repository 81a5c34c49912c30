#include "settings/section_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace std::string_literals;

// Every kind of value and every byte a value may hold come back as they went, in their order.
TEST(SectionText, GivesBackWhatItWasGiven) {
    const std::vector<SettingsSection> sections = {
        {},
        {{"", ""}},
        {{"pnTop.edPath.<P>.Text", "/home/me/Мой сайт"}},
        {{"digits", "12:34"}, {"nul", "a\0b"s}, {"line", "a\r\nb\t"}, {"name:with:colons", "s"}},
        {{"zero", 0LL}, {"min", LLONG_MIN}, {"max", LLONG_MAX}, {"negative", -585LL}},
        {{"none", std::vector<std::string>{}},
         {"items", std::vector<std::string>{"shop", "", "Блог", "3:x"}}},
        {{"b", "text"}, {"a", 7LL}, {"c", std::vector<std::string>{"one"}}, {"a", "again"}},
    };
    for (const SettingsSection& section : sections) {
        const std::string text = SectionToText(section);
        EXPECT_EQ(SectionFromText(text), section) << "text: " << text;
    }
}

// Anything SectionToText would not write is refused whole, never read in part.
TEST(SectionText, RefusesWhatItDidNotWrite) {
    const std::string valid = SectionToText({{"a", "b"}});
    const std::vector<std::string> texts = {
        valid.substr(0, valid.size() - 1),  // cut short
        valid + "s",                        // a second value begun
        "x1:a1:b",                          // an unknown kind
        "s1a1:b",                           // no colon after a length
        "s:a1:b",                           // no length
        "s-1:a1:b",                         // a negative length
        "s9:a1:b",                          // a name longer than what is left
        "s99999999999999999999999:a",       // a length beyond any size
        "n1:a2:1x",                         // a number with a letter
        "n1:a0:",                           // a number without digits
        "n1:a20:99999999999999999999",      // a number out of range
        "l1:a1:3",                          // more items than are there
        "l1:a2:-1",                         // a negative count
        "l1:a1:12:x",                       // an item cut short
        "l1:a10:9999999999",                // a count no text this short can hold
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(SectionFromText(text), std::nullopt) << "text: " << text;
    }
}

}  // namespace
}  // namespace velmora
