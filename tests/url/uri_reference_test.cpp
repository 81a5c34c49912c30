#include "url/uri_reference.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace velmora {
namespace {

TEST(UriReference, ReadsThePartsOfWellFormedReferences) {
    struct Row {
        std::string text;
        std::string scheme;
        bool authority;
        std::string host;
        bool query;
        bool fragment;
    };
    const Row rows[] = {
        {"https://example.org/", "https", true, "example.org", false, false},
        {"HTTP://Ex.org:8080/a/b/", "HTTP", true, "Ex.org", false, false},
        {"https://user:pw@example.org/a%20b/", "https", true, "example.org", false, false},
        {"https://%D0%BF.%D1%80%D1%84/", "https", true, "%D0%BF.%D1%80%D1%84", false, false},
        {"http://[::1]/", "http", true, "[::1]", false, false},
        {"http://[2001:db8::7]:80/", "http", true, "[2001:db8::7]", false, false},
        {"http://[1:2:3:4:5:6:7:8]/", "http", true, "[1:2:3:4:5:6:7:8]", false, false},
        {"http://[::ffff:192.0.2.1]/", "http", true, "[::ffff:192.0.2.1]", false, false},
        {"http://[v1.a:b]/", "http", true, "[v1.a:b]", false, false},
        {"http://192.0.2.1/", "http", true, "192.0.2.1", false, false},
        {"https:///a/", "https", true, "", false, false},
        {"https://ex.org/?p=1&q=/?", "https", true, "ex.org", true, false},
        {"https://ex.org/#top/?", "https", true, "ex.org", false, true},
        {"https://ex.org/?q#f", "https", true, "ex.org", true, true},
        {"mailto:me@example.org", "mailto", false, "", false, false},
        {"example.org/", "", false, "", false, false},
        {"/var/www/", "", false, "", false, false},
        {"//ex.org/a/", "", true, "ex.org", false, false},
        {"www.ex.org/?a%20b", "", false, "", true, false},
        {"a/b:c/", "", false, "", false, false},
        {"", "", false, "", false, false},
    };
    for (const Row& row : rows) {
        const UriReference uri = ReadUriReference(row.text);
        ASSERT_TRUE(uri.valid) << row.text << " fails at " << uri.error_offset;
        EXPECT_EQ(uri.scheme, row.scheme) << row.text;
        EXPECT_EQ(uri.has_authority, row.authority) << row.text;
        EXPECT_EQ(uri.host, row.host) << row.text;
        EXPECT_EQ(uri.has_query, row.query) << row.text;
        EXPECT_EQ(uri.has_fragment, row.fragment) << row.text;
    }
}

TEST(UriReference, ReadsThePortDigitsAfterTheHost) {
    struct Row {
        std::string text;
        std::string port;
    };
    const Row rows[] = {
        {"https://ex.org/", ""},          {"https://ex.org:/", ""},
        {"https://ex.org:8080/", "8080"}, {"http://u:1@ex.org:070000", "070000"},
        {"http://[::1]:80/a:1/", "80"},
    };
    for (const Row& row : rows) {
        const UriReference uri = ReadUriReference(row.text);
        ASSERT_TRUE(uri.valid) << row.text;
        EXPECT_EQ(uri.port, row.port) << row.text;
    }
}

TEST(UriReference, NamesTheFirstCharacterThatBreaksTheSyntax) {
    struct Row {
        std::string text;
        std::size_t offset;
    };
    const Row rows[] = {
        {"https://ex.org/a|b/", 16},
        {"https://ex.org/a b/", 16},
        {"https://ex.org/%4/", 15},
        {"https://ex.org/%zz/", 15},
        {"https://ex.org/a%", 16},
        {"https://ex.org:80a/", 17},
        {"https://ex<org/", 10},
        {"https://us[er@ex.org/", 10},
        {"http://[::1/", 7},
        {"http://[1:2:3:4:5:6:7:8:9]/", 7},
        {"http://[1::2::3]/", 7},
        {"http://[12345::]/", 7},
        {"http://[::1]x/", 12},
        {"http://[v.x]/", 7},
        {"https://ex.org/?a^b", 17},
        {"https://ex.org/#a#b", 17},
        {"1a:b/", 2},
        {"a b:/", 1},
    };
    for (const Row& row : rows) {
        const UriReference uri = ReadUriReference(row.text);
        EXPECT_FALSE(uri.valid) << row.text;
        EXPECT_EQ(uri.error_offset, row.offset) << row.text;
    }
}

}  // namespace
}  // namespace velmora
