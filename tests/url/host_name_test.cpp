#include "url/host_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

std::string HostOf(const std::string& url) {
    const HostSpan span = FindUrlHost(url);
    return url.substr(span.begin, span.end - span.begin);
}

TEST(HostName, FindsTheHostBetweenUserinfoAndPort) {
    struct Row {
        std::string url;
        std::string host;
    };
    const Row rows[] = {
        {"https://bücher.de/", "bücher.de"},
        {"https://bücher.de", "bücher.de"},
        {"http://user:pw@bücher.de:8080/x/", "bücher.de"},
        {"http://bü:cher@x.de/", "x.de"},
        // "@" may not stand in userinfo: what follows the last one is where a browser goes.
        {"http://a@b@bücher.de/", "bücher.de"},
        {"https://ex.org/a@b:c/", "ex.org"},
        {"http://bücher.de?q=1", "bücher.de"},
        {"http://bücher.de#top", "bücher.de"},
        {"http://[::1]:80/", "[::1]"},
        {"http://user@[2001:db8::1]/", "[2001:db8::1]"},
        {"http://[::1/", "[::1"},
        {"//bücher.de/a/", "bücher.de"},
        {"HTTPS://BÜCHER.DE/", "BÜCHER.DE"},
        // No "//": nothing is a host, however much it looks like one.
        {"bücher.de/a/", ""},
        {"mailto:me@bücher.de", ""},
        {"1http://bücher.de/", ""},
        {"https:///a/", ""},
        {"https://user@:80/", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HostOf(row.url), row.host) << row.url;
    }
}

TEST(HostName, OnlyNamesWithLettersOutsideAsciiAreInternational) {
    EXPECT_TRUE(IsInternationalHost("bücher.de"));
    EXPECT_TRUE(IsInternationalHost("b\xFF.de"));
    EXPECT_FALSE(IsInternationalHost("Example.ORG"));
    EXPECT_FALSE(IsInternationalHost("b%C3%BCcher.de"));
    EXPECT_FALSE(IsInternationalHost("[ü]"));
    EXPECT_FALSE(IsInternationalHost(""));
}

struct HostCase {
    std::string host;
    std::optional<std::string> ascii;  // nullopt: refused
};

const std::string kLongLabel(70, 'a');
const std::string kLongName = "ü." + std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                              std::string(63, 'c') + "." + std::string(63, 'd');

// The same on every system, whatever IDNA implementation it has.
const HostCase kHostCases[] = {
    {"bücher.de", "xn--bcher-kva.de"},
    {"BÜCHER.DE", "xn--bcher-kva.de"},
    {"пример.рф", "xn--e1afmkfd.xn--p1ai"},
    {"bu\xCC\x88"
     "cher.de",
     "xn--bcher-kva.de"},                      // u + combining diaeresis: NFC first
    {"ｂüｃｈｅｒ.ｄｅ", "xn--bcher-kva.de"},  // full-width letters
    {"bü。de", "xn--b-eha.de"},                // ideographic full stop
    {"bücher.de.", "xn--bcher-kva.de."},
    {"Ⅻ.de", "xii.de"},
    // ASCII outside letters, digits, "-" and ".", typed or mapped to: no host name holds it.
    {"bü cher.de", std::nullopt},
    {"bü_cher.de", std::nullopt},
    {"bü\xC2\xA0"
     "cher.de",
     std::nullopt},              // no-break space, mapped to a space
    {"bü／x.de", std::nullopt},  // full-width solidus, mapped to "/"
    {"bü＿.de", std::nullopt},   // full-width low line, mapped to "_"
    {"bü%41.de", std::nullopt},
    {"-bücher.de", std::nullopt},
    {"bücher-.de", std::nullopt},
    {"bü。-de", std::nullopt},
    {"bü-x.de", "xn--b-x-hoa.de"},
    {"bü--cher.de", std::nullopt},
    // Label and name lengths, empty labels.
    {"ü." + kLongLabel + ".de", std::nullopt},
    {std::string(60, 'u') + "üüü.de", std::nullopt},
    {kLongName, std::nullopt},
    {"a..bü.de", std::nullopt},
    {"bü.de..", std::nullopt},
    {".", std::nullopt},
    {"", std::nullopt},
    // Characters no host name may hold; bytes that are not UTF-8.
    {"b\xEF\xBF\xBD"
     "cher.de",
     std::nullopt},                     // U+FFFD, what a broken copy leaves
    {"\xEE\x80\x80.de", std::nullopt},  // private use
    {"b\xFC"
     "cher.de",
     std::nullopt},  // Latin-1
    {std::string("b\xC3\xBC\0.de", 6), std::nullopt},
};

TEST(HostName, WritesInternationalNamesInPunycodeAndRefusesWhatNoHostHolds) {
    for (const HostCase& row : kHostCases) {
        EXPECT_EQ(HostToAscii(row.host), row.ascii) << row.host;
    }
}

// Where UTS #46 non-transitional processing and IDNA 2008 part from IDNA 2003: libidn2
// follows them; Windows 7's IdnToAscii and Wine's (8.0) follow IDNA 2003, mapping ß to "ss",
// dropping joiners and checking neither combining marks nor directions.
TEST(HostName, FollowsUts46NonTransitionalProcessing) {
    if (HostToAscii("faß.de") == "fass.de") {
        GTEST_SKIP() << "this system's IDNA follows IDNA 2003 (transitional processing)";
    }
    const HostCase rows[] = {
        {"faß.de", "xn--fa-hia.de"},
        {"βόλος.gr", "xn--nxasmm1c.gr"},  // final sigma kept
        {"bü\xE2\x80\x8C"
         "cher.de",
         std::nullopt},  // ZWNJ outside its context
        {"\xCC\x81"
         "bücher.de",
         std::nullopt},                  // begins with a combining mark
        {"x\xD7\x90.de", std::nullopt},  // Latin and Hebrew in one label
    };
    for (const HostCase& row : rows) {
        EXPECT_EQ(HostToAscii(row.host), row.ascii) << row.host;
    }
}

}  // namespace
}  // namespace velmora
