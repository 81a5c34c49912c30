#include "run/lastmod_sources.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmora {
namespace {

using Sources = std::vector<LastmodSource>;

TEST(LastmodSources, NamesInOrderOrNone) {
    const struct {
        const char* text;
        std::optional<Sources> expected;
    } rows[] = {
        {"mtime", Sources{LastmodSource::kMtime}},
        {"git,mtime", Sources{LastmodSource::kGit, LastmodSource::kMtime}},
        {" page , git ,mtime",
         Sources{LastmodSource::kPage, LastmodSource::kGit, LastmodSource::kMtime}},
        {"none", Sources{}},
        {"none,git", std::nullopt},
        {"", std::nullopt},
        {"git,", std::nullopt},
        {"Git", std::nullopt},
        {"ctime", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ParseLastmodSources(row.text), row.expected) << row.text;
    }
}

}  // namespace
}  // namespace velmora
