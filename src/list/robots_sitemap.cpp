#include "list/robots_sitemap.h"

#include <system_error>

#include "list/atomic_file.h"
#include "platform/file_start.h"

namespace velmora {
namespace {

constexpr std::string_view kFileName = "robots.txt";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A robots.txt made only to name the list must not keep crawlers from anything.
constexpr std::string_view kNewRobotsTxt = "User-agent: *\nDisallow:\n";
constexpr std::size_t kReadChunkBytes = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsAsciiCaseless(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i]) return false;
    }
    return true;
}

// Whether the line `line` (without its line end) is "Sitemap: <url>".
bool IsSitemapLineFor(std::string_view line, std::string_view url) {
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    return EqualsAsciiCaseless(TrimBlanks(line.substr(0, colon)), "sitemap") &&
           TrimBlanks(line.substr(colon + 1)) == url;
}

// Lines end at CR, LF or CR LF, as robots.txt readers take them.
bool NamesSitemap(std::string_view text, std::string_view url) {
    for (std::size_t pos = 0;;) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (IsSitemapLineFor(text.substr(pos, end == std::string_view::npos ? end : end - pos),
                             url)) {
            return true;
        }
        if (end == std::string_view::npos) return false;
        pos = end + 1;
    }
}

std::string_view LineEndOf(std::string_view text) {
    const std::size_t first = text.find_first_of("\r\n");
    const bool crlf = first != std::string_view::npos && text.substr(first, 2) == "\r\n";
    return crlf ? "\r\n" : "\n";
}

// The bytes of the file at `path`; nullopt when there is none.
std::optional<std::string> ReadExisting(const std::string& path) {
    platform::StartOfFile file;
    if (const std::error_code error = file.Open(nullptr, nullptr, path)) {
        if (error == std::errc::no_such_file_or_directory) return std::nullopt;
        // What the system says of a folder or a FIFO opened for reading would puzzle: "Invalid
        // argument".
        if (error == std::errc::invalid_argument) throw ReadError(path, "это не обычный файл");
        throw ReadError(path, error.message());
    }
    std::string text;
    for (bool at_end = false; !at_end;) {
        const std::size_t before = text.size();
        text.resize(before + kReadChunkBytes);
        std::size_t got = 0;
        if (const std::error_code error =
                file.Read(text.data() + before, kReadChunkBytes, got, at_end)) {
            throw ReadError(path, error.message());
        }
        text.resize(before + got);
        if (text.size() > kMostEditedRobotsTxtBytes) {
            throw ReadError(path, "файл больше " +
                                      std::to_string(kMostEditedRobotsTxtBytes / (1024 * 1024)) +
                                      " МиБ, такой robots.txt программа не меняет");
        }
    }
    return text;
}

}  // namespace

ReadError::ReadError(const std::string& path, const std::string& reason)
    : std::runtime_error("Не удалось прочитать файл «" + path + "»: " + reason),
      path_(path),
      reason_(reason) {}

std::optional<std::string> RobotsTxtWithSitemap(std::optional<std::string_view> existing,
                                                std::string_view list_url) {
    std::string text(existing.value_or(kNewRobotsTxt));
    std::string_view body = text;
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    if (NamesSitemap(body, list_url)) return std::nullopt;
    const std::string_view line_end = LineEndOf(body);
    if (body.ends_with('\r')) {
        // A CR alone ends a line for robots.txt readers but not for every tool; with an LF
        // after it the new line stands on its own for all of them.
        text += '\n';
    } else if (!body.empty() && !body.ends_with('\n')) {
        text += line_end;
    }
    text += "Sitemap: ";
    text += list_url;
    text += line_end;
    return text;
}

RobotsTxtChange AddSitemapToRobotsTxt(const platform::Directory& folder,
                                      const std::string& folder_path, std::string_view list_url) {
    const std::string name(kFileName);
    const std::optional<std::string> existing = ReadExisting(folder_path + name);
    const std::optional<std::string> text = RobotsTxtWithSitemap(existing, list_url);
    if (!text) return RobotsTxtChange::kAlreadyNamed;
    AtomicFileWriter writer(folder, folder_path, name);
    writer.Write(*text);
    writer.Commit();
    return existing ? RobotsTxtChange::kAdded : RobotsTxtChange::kCreated;
}

}  // namespace velmora
