#include "page/page_date.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::page {
namespace {

// Expected seconds come from `date -u -d ... +%s`, not from the code under test.
struct DateCase {
    std::string text;
    std::int64_t seconds;
};

void PrintTo(const DateCase& row, std::ostream* out) { *out << ::testing::PrintToString(row.text); }

const DateCase kDateCases[] = {
    // A day alone is its midnight in UTC.
    {"2024-05-01", 1714521600},
    {"1970-01-01", 0},
    {"2000-01-01", 946684800},
    // 2000 and 2024 have a 29 February; 1900 does not, so its March follows 28 February.
    {"2000-02-29", 951782400},
    {"2000-03-01", 951868800},
    {"2024-02-29", 1709164800},
    {"1900-02-28", -2203977600},
    {"1900-03-01", -2203891200},
    {"2023-02-28", 1677542400},
    {"2023-03-01", 1677628800},
    // The ends of the range, and the second before the epoch.
    {"0001-01-01", -62135596800},
    {"9999-12-31T23:59:59Z", 253402300799},
    {"1969-12-31T23:59:59Z", -1},
    // Every way of writing the time; without a zone it is UTC.
    {"2024-05-01T00:00:00Z", 1714521600},
    {"2024-05-01T10:20", 1714558800},
    {"2024-05-01T10:20Z", 1714558800},
    {"2024-05-01T10:20:30", 1714558830},
    {"2024-05-01T10:20:30Z", 1714558830},
    {"2024-05-01t10:20:30z", 1714558830},
    {"2024-05-01 10:20:30", 1714558830},
    {"2024-05-01 10:20:30Z", 1714558830},
    {"2024-05-01T10:20:30+00:00", 1714558830},
    {"2024-05-01T10:20:30-00:00", 1714558830},
    // Fractions are dropped, never rounded up into the next second.
    {"2024-05-01T10:20:30.1Z", 1714558830},
    {"2024-05-01T10:20:30.999999999Z", 1714558830},
    {"2024-05-01T10:20:30.5+03:00", 1714548030},
    // Zones in each written form, east and west.
    {"2024-05-01T10:20:30+03:00", 1714548030},
    {"2024-05-01T10:20:30+0300", 1714548030},
    {"2024-05-01T10:20:30+03", 1714548030},
    {"2024-05-01T10:20:30-05:00", 1714576830},
    {"2024-05-01T10:20:30-0500", 1714576830},
    {"2024-05-01T10:20:30-05", 1714576830},
    {"2024-05-01T10:20+05:30", 1714539000},
    // Zones that move the moment across midnight, a month, a year and a leap day.
    {"2024-05-01T01:30+03:00", 1714516200},
    {"2024-04-30T22:00-05:00", 1714532400},
    {"2024-12-31T23:30-01:00", 1735691400},
    {"2024-03-01T00:30+01:00", 1709249400},
    // The standard's ASCII whitespace around the text is ignored.
    {" \t\n\f\r2024-05-01T10:20:30Z \r\n", 1714558830},
    {"  2024-05-01\n", 1714521600},
};

class PageDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(PageDateTest, ReadsAsUtcSeconds) {
    EXPECT_EQ(ParsePageDate(GetParam().text), std::optional<std::int64_t>(GetParam().seconds));
}

INSTANTIATE_TEST_SUITE_P(Dates, PageDateTest, ::testing::ValuesIn(kDateCases));

class PageDateRejectedTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PageDateRejectedTest, GivesNothing) { EXPECT_EQ(ParsePageDate(GetParam()), std::nullopt); }

INSTANTIATE_TEST_SUITE_P(
    Rejected, PageDateRejectedTest,
    ::testing::Values(
        // Nothing, or other formats.
        "", " \t", "May 1, 2024", "01.05.2024", "2024/05/01", "20240501", "2024-5-01", "2024-05-1",
        "24-05-01", "2024-05", "2024-W18", "2024-122", "１９７０-01-01",
        // Days and months the calendar does not have.
        "2023-02-29", "1900-02-29", "2024-02-30", "2024-04-31", "2024-13-01", "2024-00-10",
        "2024-05-00", "2024-05-32",
        // Years out of range, or not four digits.
        "0000-01-01", "10000-01-01", "-2024-05-01", "+2024-05-01",
        // Times that cannot be, or are cut short.
        "2024-05-01T24:00", "2024-05-01T23:60", "2024-05-01T24:61", "2024-05-01T10:20:60",
        "2024-05-01T", "2024-05-01T10", "2024-05-01T1:20", "2024-05-01T10:2", "2024-05-01T10:20:",
        "2024-05-01T10:20:3", "2024-05-01T10:20:30.", "2024-05-01T10:20.5", "2024-05-01T10:20:30,5",
        "2024-05-01TT10:20", "2024-05-01  10:20", "2024-05-01\t10:20", "2024-05-01_10:20",
        // A zone with no time, or a zone that is not one.
        "2024-05-01Z", "2024-05-01+03:00", "2024-05-01T10:20+3", "2024-05-01T10:20+03:",
        "2024-05-01T10:20+03:0", "2024-05-01T10:20+030", "2024-05-01T10:20+24:00",
        "2024-05-01T10:20+03:60", "2024-05-01T10:20+03:00:00", "2024-05-01T10:20 Z",
        "2024-05-01T10:20GMT", "2024-05-01T10:20UTC", "2024-05-01T10:20 +03:00",
        // Anything after a complete date.
        "2024-05-01x", "2024-05-01T10:20:30Zjunk", "2024-05-01T10:20:30+03:00Z",
        std::string("2024-05-01\0", 11), "2024-05-01\v"));

struct JsonLdCase {
    std::string json;
    std::optional<std::string> date;
};

void PrintTo(const JsonLdCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.json);
}

const JsonLdCase kJsonLdCases[] = {
    // The three places a page's own node stands.
    {R"({"@context":"https://schema.org","@type":"Article","dateModified":"2024-05-01T10:20+03:00"})",
     "2024-05-01T10:20+03:00"},
    {R"([{"@type":"Organization","name":"A"},{"@type":"WebPage","dateModified":"2024-05-02"}])",
     "2024-05-02"},
    {R"({"@context":"https://schema.org","@graph":[{"@type":"WebSite"},
        {"@type":"WebPage","dateModified":"2024-05-03"}]})",
     "2024-05-03"},
    {R"([{"@type":"WebSite"},{"@graph":[{"@type":"WebPage","dateModified":"2024-05-04"}]}])",
     "2024-05-04"},
    // Returned as written, not read as a date; escapes are decoded.
    {R"({"dateModified":"  yesterday "})", "  yesterday "},
    {R"({"dateModified":"2024\u002D05\u002d01"})", "2024-05-01"},
    {R"({"dateModified":""})", ""},
    {R"({"date\u004Dodified":"escaped key"})", "escaped key"},
    // The first in the document wins, whatever the order of the keys' names.
    {R"([{"dateModified":"first"},{"dateModified":"second"}])", "first"},
    {R"({"dateModified":"own","@graph":[{"dateModified":"graph"}]})", "own"},
    {R"({"@graph":[{"dateModified":"graph"}],"dateModified":"own"})", "graph"},
    {R"({"@graph":[{"@type":"A"},{"dateModified":"one"},{"dateModified":"two"}]})", "one"},
    // Nodes deeper down describe other things.
    {R"({"@type":"Article","author":{"@type":"Person","dateModified":"author"},
        "mainEntity":{"dateModified":"entity"}})",
     std::nullopt},
    {R"({"publisher":{"dateModified":"publisher"},"dateModified":"page"})", "page"},
    {R"({"@graph":[{"@type":"WebPage","author":{"dateModified":"author"}}]})", std::nullopt},
    {R"({"@graph":[{"@graph":[{"dateModified":"deep"}]}]})", std::nullopt},
    {R"([[{"dateModified":"nested array"}]])", std::nullopt},
    {R"({"@graph":{"dateModified":"not an array"}})", std::nullopt},
    {R"({"hasPart":[{"dateModified":"part"}]})", std::nullopt},
    {R"({"@type":"Article","datePublished":"2024-05-01"})", std::nullopt},
    {R"({"datemodified":"2024-05-01"})", std::nullopt},
    // Not a string: no date, even when a later node has one.
    {R"({"dateModified":20240501})", std::nullopt},
    {R"({"dateModified":null})", std::nullopt},
    {R"({"dateModified":["2024-05-01"]})", std::nullopt},
    {R"({"dateModified":{"@value":"2024-05-01"}})", std::nullopt},
    {R"([{"dateModified":1},{"dateModified":"2024-05-01"}])", std::nullopt},
    // Top-level values that hold no node.
    {R"("2024-05-01")", std::nullopt},
    {R"(["dateModified","2024-05-01"])", std::nullopt},
    {"null", std::nullopt},
    {"{}", std::nullopt},
    // Whitespace around the script is forgiven.
    {" \n\t\f\r{\"dateModified\":\"2024-05-01\"}\r\n \f", "2024-05-01"},
    // Broken or non-standard JSON is nothing, never an exception.
    {"", std::nullopt},
    {" \n ", std::nullopt},
    {"{", std::nullopt},
    {R"({"dateModified":"2024-05-01")", std::nullopt},
    {R"({"dateModified":"2024-05-01",})", std::nullopt},
    {R"({'dateModified':'2024-05-01'})", std::nullopt},
    {R"({dateModified:"2024-05-01"})", std::nullopt},
    {R"({"dateModified":"2024-05-01"};)", std::nullopt},
    {R"({"dateModified":"2024-05-01"}{})", std::nullopt},
    {R"(<!-- {"dateModified":"2024-05-01"} -->)", std::nullopt},
    {R"(/* c */ {"dateModified":"2024-05-01"})", std::nullopt},
    {R"({"dateModified":"2024-05-01"} // c)", std::nullopt},
    {"{\"dateModified\":\"2024-05-01\xFF\"}", std::nullopt},
    {R"({"dateModified":"2024-05-01","n":1e999})", std::nullopt},
};

class JsonLdDateModifiedTest : public ::testing::TestWithParam<JsonLdCase> {};

TEST_P(JsonLdDateModifiedTest, FindsThePagesOwnDate) {
    EXPECT_EQ(JsonLdDateModified(GetParam().json), GetParam().date);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JsonLdDateModifiedTest, ::testing::ValuesIn(kJsonLdCases));

// `levels` nested openings of `open` (cycled through), then, when `closed`, an innermost value
// and the closings: valid JSON.
std::string Nested(std::size_t levels, const std::vector<std::string>& open, bool closed) {
    std::string text;
    std::string closing;
    for (std::size_t level = 0; level < levels; ++level) {
        const std::string& opening = open[level % open.size()];
        text += opening;
        closing += opening.front() == '[' ? ']' : '}';
    }
    if (closed) text.append("0").append(closing.rbegin(), closing.rend());
    return text;
}

// A page's node with its date first and `inner` (arrays and objects `levels` deep, valid JSON
// when closed) as a member: `levels` + 1 deep in all.
std::string NodeHolding(std::size_t levels, const std::vector<std::string>& open, bool closed) {
    return R"({"dateModified":"2024-05-01","a":)" + Nested(levels, open, closed) +
           (closed ? "}" : "");
}

struct DeepCase {
    std::string name;
    std::size_t levels;
    std::vector<std::string> open;
    bool closed;
    std::optional<std::string> date;
};

void PrintTo(const DeepCase& row, std::ostream* out) { *out << row.name; }

// A script nested deeper than the bound is unreadable, like broken JSON, whatever its date; a
// tree of 100,000 levels would have overflowed the stack when copied or destroyed.
const DeepCase kDeepCases[] = {
    {"ArraysAtTheBound", kMaxJsonLdDepth - 1, {"["}, true, "2024-05-01"},
    {"ObjectsAtTheBound", kMaxJsonLdDepth - 1, {R"({"a":)"}, true, "2024-05-01"},
    {"ArraysPastTheBound", kMaxJsonLdDepth, {"["}, true, std::nullopt},
    {"ObjectsPastTheBound", kMaxJsonLdDepth, {R"({"a":)"}, true, std::nullopt},
    {"Arrays100000", 100'000, {"["}, true, std::nullopt},
    {"Objects100000", 100'000, {R"({"a":)"}, true, std::nullopt},
    {"Mixed100000", 100'000, {"[", R"({"a":)", R"({"dateModified":)", "[1,"}, true, std::nullopt},
    {"UnclosedArrays100000", 100'000, {"["}, false, std::nullopt},
    {"UnclosedObjects100000", 100'000, {R"({"a":)"}, false, std::nullopt},
};

class JsonLdDepthTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(JsonLdDepthTest, DeepScriptIsReadOnlyWithinTheBound) {
    const DeepCase& row = GetParam();
    EXPECT_EQ(JsonLdDateModified(NodeHolding(row.levels, row.open, row.closed)), row.date);
}

INSTANTIATE_TEST_SUITE_P(Depths, JsonLdDepthTest, ::testing::ValuesIn(kDeepCases),
                         [](const auto& test) { return test.param.name; });

// The bound counts open levels, not how many were ever opened: long flat scripts still read.
TEST(JsonLdDepth, ManySiblingsAreNotDepth) {
    std::string json = R"({"dateModified":"2024-05-01","a":[)";
    for (int i = 0; i < 10'000; ++i) json += R"([{"b":[]}],)";
    json += "0]}";
    EXPECT_EQ(JsonLdDateModified(json), "2024-05-01");
}

}  // namespace
}  // namespace velmora::page
