#pragma once

// Reading back the list files a test wrote: gzip, and checks with xmllint.

#include <optional>
#include <string>

namespace velmora::testing {

// The uncompressed bytes of a gzip file; nullopt when it cannot be read or is not gzip.
std::optional<std::string> ReadGzipFile(const std::string& path);

#if !defined(_WIN32)  // xmllint runs on Linux; Windows writes the same bytes
struct CommandOutput {
    int status = -1;     // exit status, -1 when the command could not run
    std::string output;  // standard output and standard error together
};

// Runs `xmllint --noout --schema <sitemaps.org urlset schema> path`.
CommandOutput ValidateUrlset(const std::string& path);

// Runs `xmllint --xpath EXPRESSION path` (namespaces can be reached with local-name()).
CommandOutput XPath(const std::string& path, const std::string& expression);
#endif

}  // namespace velmora::testing
