/*
 * Loads zlib at run time and checks both outcomes: a good library fills the function table that
 * Zlib() returns, and a bad one yields no table but an error text naming the library or the
 * function at fault. The tests are compiled only when the build defines VELMORA_ZLIB_SONAME.
 */
#include "list/zlib_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

#ifdef VELMORA_ZLIB_SONAME

TEST(LoadedZlibTest, TheBuildsLibraryGivesEveryFunction) {
    std::string error;
    const ZlibCalls* const zlib = Zlib(error);
    ASSERT_NE(zlib, nullptr) << error;
    z_stream stream{};
    // Window bits of 15 + 16 ask for the largest window with a gzip wrapper instead of a zlib one.
    ASSERT_EQ(
        zlib->deflate_init2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                            Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))),
        Z_OK);
    EXPECT_EQ(zlib->deflate_end(&stream), Z_OK);
}

TEST(LoadedZlibTest, WhatCannotBeLoadedIsNamed) {
    struct Case {
        const char* soname;
        const char* error_part;
    };
    const Case cases[] = {
        {"libvelmora-no-such-zlib.so.1", "libvelmora-no-such-zlib.so.1"},
        // A library that loads but is not zlib.
        {"libc.so.6", "нет функции deflateInit2_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        // Fresh for each case, so one case's message cannot satisfy the search in the next.
        std::string error;
        EXPECT_FALSE(LoadedZlib::Load(c.soname, error).has_value());
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

#endif

}  // namespace
}  // namespace velmora
