#include "run/list_format_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

TEST(ChooseListFormat, AskedFormatThenStreamThenTheFileName) {
    const struct {
        std::optional<ListFormat> asked;
        std::string file_name;
        bool to_stream;
        ListFormat expected;
    } rows[] = {
        {std::nullopt, "sitemap.txt", false, ListFormat::kText},
        {std::nullopt, "sitemap.xml", false, ListFormat::kXml},
        {std::nullopt, "Sitemap.XML.gz", false, ListFormat::kXml},
        // The name as typed in the window or on the command line, spaces around it and all.
        {std::nullopt, "  sitemap.xml \t", false, ListFormat::kXml},
        {std::nullopt, "sitemap.xml.txt", false, ListFormat::kText},
        // Standard output gets lines whatever the name says.
        {std::nullopt, "-", true, ListFormat::kText},
        {std::nullopt, "sitemap.xml", true, ListFormat::kText},
        // An asked format wins over both.
        {ListFormat::kXml, "-", true, ListFormat::kXml},
        {ListFormat::kXml, "list.txt", false, ListFormat::kXml},
        {ListFormat::kText, "sitemap.xml", false, ListFormat::kText},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChooseListFormat(row.asked, row.file_name, row.to_stream), row.expected)
            << "\"" << row.file_name << "\" stream " << row.to_stream;
    }
}

}  // namespace
}  // namespace velmora
