#include "support/sitemap_files.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <memory>

#if defined(_WIN32)
#include "platform/utf16.h"
#else
#include <sys/wait.h>
#endif

namespace velmora::testing {

#if !defined(_WIN32)
namespace {

// Single quotes for the shell: 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

CommandOutput RunShell(const std::string& command) {
    CommandOutput result;
    struct Closer {
        void operator()(FILE* pipe) const { pclose(pipe); }
    };
    FILE* raw = popen((command + " 2>&1").c_str(), "r");
    if (raw == nullptr) return result;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), raw)) > 0) {
        result.output.append(chunk.data(), got);
    }
    const int status = pclose(raw);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

CommandOutput ValidateUrlset(const std::string& path, const char* schema) {
    return RunShell("xmllint --noout --schema " +
                    Quoted(std::string(VELMORA_TEST_DATA_DIR) + "/sitemaps/" + schema) + " " +
                    Quoted(path));
}

CommandOutput XPath(const std::string& path, const std::string& expression) {
    return RunShell("xmllint --xpath " + Quoted(expression) + " " + Quoted(path));
}
#endif

std::optional<std::string> ReadGzipFile(const std::string& path) {
    struct Closer {
        void operator()(gzFile_s* file) const { gzclose(file); }
    };
#if defined(_WIN32)
    const std::unique_ptr<gzFile_s, Closer> file(gzopen_w(ToWide(path).c_str(), "rb"));
#else
    const std::unique_ptr<gzFile_s, Closer> file(gzopen(path.c_str(), "rb"));
#endif
    if (!file) return std::nullopt;
    if (gzdirect(file.get()) != 0) return std::nullopt;  // not compressed at all
    std::string bytes;
    std::array<char, 65536> chunk{};
    int got = 0;
    while ((got = gzread(file.get(), chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (got < 0) return std::nullopt;
    return bytes;
}

}  // namespace velmora::testing
