/*
 * Runs a table of profile names through CheckProfileName and pins the fault for each, with the
 * length limit measured in UTF-16 units rather than bytes.
 */
#include "settings/profile_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// The std::string(count, char) constructor repeats a single byte, too little for a multi-byte
// UTF-8 letter.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct NameCase {
    const char* what;
    std::string name;
    ProfileNameFault fault;
};

TEST(CheckProfileName, RefusesNamesTheStoresWouldNestOrCannotHold) {
    // Four bytes but two units, so 253 + 2 = 255 still fits while 254 + 2 = 256 is too long.
    const std::string emoji = "\xF0\x9F\x8C\x90";  // U+1F310: two UTF-16 units
    // The last row fixes precedence: at 301 units with a slash, the separator is reported, not the
    // length.
    const NameCase kCases[] = {
        {"an ordinary name", "-srv-shop", ProfileNameFault::kNone},
        {"no name", "", ProfileNameFault::kEmpty},
        {"a backslash nests below shop", "shop\\ru", ProfileNameFault::kSeparator},
        {"a slash", "a/b", ProfileNameFault::kSeparator},
        {"a trailing backslash", "shop\\", ProfileNameFault::kSeparator},
        {"255 characters", std::string(255, 'x'), ProfileNameFault::kNone},
        {"256 characters", std::string(256, 'x'), ProfileNameFault::kTooLong},
        {"255 Cyrillic letters, 510 bytes", Repeat("ж", 255), ProfileNameFault::kNone},
        {"256 Cyrillic letters", Repeat("ж", 256), ProfileNameFault::kTooLong},
        {"253 and a pair of units", std::string(253, 'x') + emoji, ProfileNameFault::kNone},
        {"254 and a pair of units", std::string(254, 'x') + emoji, ProfileNameFault::kTooLong},
        {"too long and a slash", std::string(300, 'x') + "/", ProfileNameFault::kSeparator},
    };
    // EXPECT_EQ lets the loop continue after a mismatch, and the label identifies the failing row.
    for (const NameCase& c : kCases) {
        EXPECT_EQ(CheckProfileName(c.name), c.fault) << c.what;
    }
}

}  // namespace
}  // namespace velmora
