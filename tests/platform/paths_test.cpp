/*
 * Cuts paths into a folder and a last name and compares both halves. The folder keeps its
 * separator, so folder followed by name gives the whole path back, and a path without a separator
 * has an empty folder.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velmora {
namespace {

TEST(Paths, SplitLastNameCutsAfterTheLastSeparatorKeepingIt) {
    const struct {
        std::string_view path;
        std::string_view folder;
        std::string_view name;
    } rows[] = {
        {"a/b/c.htm", "a/b/", "c.htm"},
        {"c.htm", "", "c.htm"},
        {"a/", "a/", ""},
        {"/c.htm", "/", "c.htm"},
        {"a//c", "a//", "c"},
        {"", "", ""},
#if defined(_WIN32)
        {"a\\b/c.htm", "a\\b/", "c.htm"},
        {"a/b\\c.htm", "a/b\\", "c.htm"},
        {"C:\\c.htm", "C:\\", "c.htm"},
#else
        {"a\\b.htm", "", "a\\b.htm"},  // a "\" is part of a POSIX name
#endif
    };
    // Repeated separators stay as they are: "a//c" gives "a//" and "c".
    for (const auto& row : rows) {
        const platform::PathParts parts = platform::SplitLastName(row.path);
        EXPECT_EQ(parts.folder, row.folder) << row.path;
        EXPECT_EQ(parts.name, row.name) << row.path;
    }
}

}  // namespace
}  // namespace velmora
