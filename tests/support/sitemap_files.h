#pragma once

// XML lists as tests make and expect them, and reading back the list files a test wrote: gzip,
// and checks with xmllint.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "list/list_options.h"
#include "list/list_writer.h"

namespace velmora::testing {

// The start of an XML list file: the XML declaration and the urlset element's start tag.
inline constexpr const char* kUrlsetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";

// The time as a list's lastmod writes it.
inline std::string W3cDateTime(UnixTime time) {
    std::string text;
    AppendW3cDateTime(text, time);
    return text;
}

// The default options with the XML format.
inline ListOptions XmlOptions() {
    ListOptions options;
    options.format = ListFormat::kXml;
    return options;
}

// The six characters that follow the first `start` in `text`, such as a split XML list's run id
// after "<loc>https://example.org/sitemap-" in its index; empty when `start` is missing.
inline std::string RunIdAfter(std::string_view text, std::string_view start) {
    const std::size_t at = text.find(start);
    return at == std::string_view::npos ? std::string()
                                        : std::string(text.substr(at + start.size(), 6));
}

// The uncompressed bytes of a gzip file; nullopt when it cannot be read or is not gzip.
std::optional<std::string> ReadGzipFile(const std::string& path);

#if !defined(_WIN32)  // xmllint runs on Linux; Windows writes the same bytes
struct CommandOutput {
    int status = -1;     // exit status, -1 when the command could not run
    std::string output;  // standard output and standard error together
};

// Runs `xmllint --noout --schema <sitemaps.org urlset schema> path`; "sitemap-with-xhtml.xsd"
// also knows the <xhtml:link> of pages' language versions.
CommandOutput ValidateUrlset(const std::string& path, const char* schema = "sitemap.xsd");

// Runs `xmllint --xpath EXPRESSION path` (namespaces can be reached with local-name()).
CommandOutput XPath(const std::string& path, const std::string& expression);
#endif

}  // namespace velmora::testing
