/*
 * Checks that a pool keeps one copy of each text and numbers the texts from 0 in the order they
 * first come. Intern adds a text or gives the id it already has, Find looks without adding, and
 * indexing by an id gives the text back.
 */
#include "run/string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(StringPool, KeepsEachTextOnceAndGivesItBack) {
    StringPool pool;
    EXPECT_FALSE(pool.Find("a.htm"));
    const StringPool::Id a = pool.Intern("a.htm");
    const StringPool::Id empty = pool.Intern("");
    // The length is given because a bare literal would end at the NUL and be stored as "a", which
    // the last check expects to be absent.
    const StringPool::Id nul = pool.Intern(std::string_view("a\0b", 3));
    EXPECT_EQ(pool.Intern("a.htm"), a);
    EXPECT_EQ(pool.Intern(""), empty);
    EXPECT_EQ(pool[nul], std::string_view("a\0b", 3));
    EXPECT_EQ(pool[empty], "");
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool.Find(std::string_view("a\0b", 3)), nul);
    EXPECT_FALSE(pool.Find("a"));
}

// Past the table's growth: every text still found, by its own id, with its own bytes.
TEST(StringPool, FindsEveryTextAfterTheTableGrows) {
    StringPool pool;
    std::vector<std::string> texts;
    for (int i = 0; i < 10'000; ++i) texts.push_back("dir/" + std::to_string(i * 7919) + ".htm");
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(pool.Intern(texts[i]), i);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(pool.Find(texts[i]), i);
        ASSERT_EQ(pool[static_cast<StringPool::Id>(i)], texts[i]);
    }
    EXPECT_EQ(pool.Intern(texts[123]), 123u);
    EXPECT_EQ(pool.size(), texts.size());
}

}  // namespace
}  // namespace velmora
