/*
 * Checks by table how a folder text becomes a profile name: colons vanish, while each dot, slash
 * and backslash turns into "-".
 */
#include "app/profile_name.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct NameCase {
    std::string folder;
    std::string expected;
};

// The result can be empty, for ":" as well as for "", so callers have to handle a missing name.
TEST(ProfileNameFromFolder, MapsFolderTextsToProfileNames) {
    const NameCase kCases[] = {
        {"D:\\Work\\My.Site", "d-work-my-site"},
        {"C:\\Sites\\Shop", "c-sites-shop"},
        {"My.Site", "my-site"},
        {"/home/me/My.Site", "-home-me-my-site"},
        {" Space Kept ", " space kept "},  // not trimmed
        {"ПАПКА.Ru", "ПАПКА-ru"},          // only A-Z are lowered
        {"a:b::c", "abc"},                 // every ":" goes
        {"x_y=z#1", "x_y=z#1"},            // other characters stay
        {":", ""},
        {"", ""},
    };
    for (const NameCase& c : kCases) {
        EXPECT_EQ(ProfileNameFromFolder(c.folder), c.expected) << "folder: " << c.folder;
    }
}

}  // namespace
}  // namespace velmora
