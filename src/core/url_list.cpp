#include "core/url_list.h"

#include <cstddef>
#include <optional>
#include <string>

#include "core/atomic_file.h"
#include "core/platform.h"
#include "core/run_interrupted.h"
#include "core/text.h"

namespace velmora {
namespace {

constexpr bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
}

// Appends the part of a path below the local folder, escaping only what would break the line
// or the UTF-8 of the list file, and the "\" that a URL reader would take for a separator.
void AppendPathPart(std::string& out, std::string_view part) {
    std::size_t pos = 0;
    while (pos < part.size()) {
        // Most names are plain ASCII: copy such a run in one piece.
        std::size_t run = pos;
        while (run < part.size() && IsPlainAscii(part[run])) ++run;
        if (run != pos) {
            out.append(part.substr(pos, run - pos));
            pos = run;
            if (pos == part.size()) break;
        }
        const auto byte = static_cast<unsigned char>(part[pos]);
        if (byte == '\\' && platform::kPathSeparator == '\\') {
            out.push_back('/');  // a folder separator on Windows
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(part, pos);
        if (length == 0 || byte < 0x20 || byte == 0x7F || byte == '\\') {
            AppendEscaped(out, byte);
            ++pos;
        } else {
            out.append(part.substr(pos, length));
            pos += length;
        }
    }
}

void AppendUrl(std::string& out, std::string_view folder, std::string_view site_url,
               std::string_view path) {
    // Only the leading folder is the site's root; the same text further on is a real folder.
    if (path.substr(0, folder.size()) == folder) path.remove_prefix(folder.size());
    out.append(site_url);
    AppendPathPart(out, path);
}

}  // namespace

std::string PathToUrl(std::string_view folder, std::string_view site_url, std::string_view path) {
    std::string url;
    AppendUrl(url, folder, site_url, path);
    return url;
}

UrlListResult BuildUrlList(const std::string& folder, std::string_view extension,
                           std::string_view patterns, std::string_view site_url,
                           std::string_view file_name, const PendingEvents& pending_events) {
    UrlListResult result;
    // Opened once: the walk and the list stay in this folder even if it is renamed meanwhile.
    platform::Directory root;
    root.Open(folder);  // when it fails, the walk counts the folder as unreadable
    // Created at the first page, so a search that finds none leaves an old list untouched.
    std::optional<AtomicFileWriter> writer;
    std::string line;
    const PageSink write_line = [&](const std::string& path) {
        if (!writer) writer.emplace(root, folder, std::string(file_name));
        line.clear();
        AppendUrl(line, folder, site_url, path);
        line += "\r\n";
        writer->Write(line);
        ++result.count;
    };
    result.folders_unreadable =
        FindPageFiles(root, folder, extension, patterns, write_line, pending_events)
            .folders_unreadable;
    if (writer) {
        ThrowIfStopRequested();  // the last moment at which the old list can be kept
        writer->Commit();
    }
    return result;
}

}  // namespace velmora
