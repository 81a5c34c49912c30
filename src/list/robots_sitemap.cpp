#include "list/robots_sitemap.h"

#include <algorithm>

#include "text/text.h"
#include "texts/files.h"

namespace velmora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A robots.txt made only to name the list must not keep crawlers from anything.
constexpr std::string_view kNewRobotsTxt = "User-agent: *\nDisallow:\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Where the scheme and host of `url` end: after "scheme://host[:port]".
std::size_t AuthorityEnd(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return 0;
    const std::size_t end = url.find_first_of("/?#", scheme_end + 3);
    return end == std::string_view::npos ? url.size() : end;
}

// Scheme and host name one server in any letter case; the path is the server's to judge.
bool SameUrl(std::string_view a, std::string_view b) {
    const std::size_t a_end = AuthorityEnd(a);
    const std::size_t b_end = AuthorityEnd(b);
    return EqualsIgnoreAsciiCase(a.substr(0, a_end), b.substr(0, b_end)) &&
           a.substr(a_end) == b.substr(b_end);
}

// The value of the line `line` (without its line end) when it is "Sitemap: <url>".
std::optional<std::string_view> SitemapValue(std::string_view line) {
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos ||
        !EqualsIgnoreAsciiCase(TrimBlanks(line.substr(0, colon)), "sitemap")) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(colon + 1));
}

bool NamesAny(std::string_view value, const std::vector<std::string>& urls) {
    return std::any_of(urls.begin(), urls.end(),
                       [&](const std::string& url) { return SameUrl(value, url); });
}

std::string_view LineEndOf(std::string_view text) {
    const std::size_t first = text.find_first_of("\r\n");
    const bool crlf = first != std::string_view::npos && text.substr(first, 2) == "\r\n";
    return crlf ? "\r\n" : "\n";
}

// Copies `body` into `out` but the lines naming a URL to drop; collects the URLs named.
// Lines end at CR, LF or CR LF, as robots.txt readers take them.
void KeepLines(std::string_view body, const RobotsTxtEdit& edit, std::string& out,
               std::vector<std::string_view>& values, std::vector<std::string>& dropped) {
    for (std::size_t pos = 0; pos < body.size();) {
        std::size_t end = body.find_first_of("\r\n", pos);
        std::size_t next = end == std::string_view::npos ? body.size() : end + 1;
        if (end != std::string_view::npos && body.substr(end, 2) == "\r\n") ++next;
        const std::string_view line = body.substr(pos, std::min(end, body.size()) - pos);
        const std::optional<std::string_view> value = SitemapValue(line);
        if (value && NamesAny(*value, edit.drop) && !NamesAny(*value, edit.add)) {
            if (std::find(dropped.begin(), dropped.end(), *value) == dropped.end()) {
                dropped.emplace_back(*value);
            }
        } else {
            if (value) values.push_back(*value);
            out.append(body.substr(pos, next - pos));
        }
        pos = next;
    }
}

}  // namespace

ReadError::ReadError(const std::string& path, const std::string& reason)
    : std::runtime_error(FillTemplate(texts::kFileNotRead, {path, reason})),
      path_(path),
      reason_(reason) {}

EditedRobotsTxt EditRobotsTxtText(std::optional<std::string_view> existing,
                                  const RobotsTxtEdit& edit) {
    EditedRobotsTxt result;
    std::string_view body = existing.value_or(kNewRobotsTxt);
    std::string text;
    if (body.starts_with(kByteOrderMark)) {
        text = kByteOrderMark;
        body.remove_prefix(kByteOrderMark.size());
    }
    const bool had_mark = !text.empty();
    std::vector<std::string_view> values;
    KeepLines(body, edit, text, values, result.dropped);
    // A mark that began a later line made that line no rule; with the lines before it dropped
    // it would become the file's own and the line a rule (dropped on the next edit).
    if (!had_mark && text.starts_with(kByteOrderMark)) text.insert(0, LineEndOf(body));
    for (const std::string& url : edit.add) {
        const bool named = std::any_of(values.begin(), values.end(),
                                       [&](std::string_view value) { return SameUrl(value, url); });
        (named ? result.named : result.added).push_back(url);
        if (!named) values.push_back(url);
    }
    if (result.added.empty() && result.dropped.empty()) return result;
    const std::string_view line_end = LineEndOf(body);
    if (!result.added.empty()) {
        if (text.ends_with('\r')) {
            // A CR alone ends a line for robots.txt readers but not for every tool; with an LF
            // after it the new line stands on its own for all of them.
            text += '\n';
        } else if (!text.empty() && text != kByteOrderMark && !text.ends_with('\n')) {
            text += line_end;
        }
    }
    for (const std::string& url : result.added) {
        text += "Sitemap: ";
        text += url;
        text += line_end;
    }
    result.text = std::move(text);
    return result;
}

std::optional<std::string> RobotsTxtWithSitemap(std::optional<std::string_view> existing,
                                                std::string_view list_url) {
    return EditRobotsTxtText(existing, {.add = {std::string(list_url)}, .drop = {}}).text;
}

}  // namespace velmora
