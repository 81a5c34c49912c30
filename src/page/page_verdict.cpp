#include "page/page_verdict.h"

#include <cstddef>
#include <unordered_set>
#include <utility>

#include "page/encoding_label.h"
#include "page/html_space.h"
#include "platform/charset.h"
#include "text/text.h"
#include "url/url_resolver.h"

namespace velmora::page {
namespace {

// True when the comma-separated robots directives hold noindex or none.
bool SaysNoindex(std::string_view content) {
    while (!content.empty()) {
        const std::size_t comma = content.find(',');
        const std::string_view token = TrimHtmlSpace(content.substr(0, comma));
        if (EqualsIgnoreAsciiCase(token, "noindex") || EqualsIgnoreAsciiCase(token, "none")) {
            return true;
        }
        if (comma == std::string_view::npos) break;
        content.remove_prefix(comma + 1);
    }
    return false;
}

bool HasNoindex(const PageHead& head) {
    for (const NamedMeta& meta : head.metas) {
        if (meta.name == "robots" && SaysNoindex(meta.content)) return true;
    }
    return false;
}

// Reads the head's link values in the head's charset, as UTF-8.
class LinkText {
  public:
    explicit LinkText(const PageHead& head) {
        const std::string name = MetaEncodingName(head.charset);
        if (name.empty()) {
            undeclared_ = true;
        } else if (name != "UTF-8" && name != "UTF-16LE" && name != "UTF-16BE") {
            encoding_ = name;
        }
    }

    std::string operator()(std::string_view value) const {
        if (IsAscii(value)) return std::string(value);
        // Without a declared charset the standard lets a reader detect one before falling back
        // to windows-1252; UTF-8 is the one that cannot be mistaken for anything else.
        const std::string_view encoding =
            !encoding_.empty() ? std::string_view(encoding_)
                               : (undeclared_ && !IsUtf8(value) ? "windows-1252" : "");
        if (!encoding.empty()) {
            if (std::optional<std::string> text = platform::DecodeToUtf8(value, encoding)) {
                return std::move(*text);
            }
        }
        return std::string(value);
    }

  private:
    static bool IsAscii(std::string_view text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    }

    static bool IsUtf8(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = Utf8SequenceLength(text, at);
            if (length == 0) return false;
            at += length;
        }
        return true;
    }

    std::string encoding_;     // the declared one, when values need decoding
    bool undeclared_ = false;  // no charset the Encoding Standard knows was declared
};

// Resolves the page's links against its base.
class Links {
  public:
    Links(const PageHead& head, const PageUrls& urls) : text_(head) {
        base_ = std::string(urls.file);
        if (head.base_href) {
            if (std::optional<std::string> base = ResolveUrl(text_(*head.base_href), urls.file)) {
                base_ = std::move(*base);
            }
        }
    }

    std::optional<std::string> Resolve(std::string_view href) const {
        return ResolveUrl(text_(href), base_);
    }

    // The link resolved, in the form two URLs are compared in.
    std::optional<std::string> Comparable(std::string_view href) const {
        std::optional<std::string> url = Resolve(href);
        return url ? ComparableUrl(*url) : std::nullopt;
    }

  private:
    LinkText text_;
    std::string base_;
};

bool SameUrl(const std::optional<std::string>& comparable, std::string_view url) {
    const std::optional<std::string> other = ComparableUrl(url);
    return other && *comparable == *other;
}

// The one URL the canonical links agree on (comparable form); nullopt when there is none or
// they disagree. Links that do not resolve to a web address are passed over.
std::optional<std::string> AgreedCanonical(const PageHead& head, const Links& links) {
    std::optional<std::string> agreed;
    for (const std::string& href : head.canonicals) {
        std::optional<std::string> url = links.Comparable(href);
        if (!url) continue;
        if (agreed && *agreed != *url) return std::nullopt;
        agreed = std::move(url);
    }
    return agreed;
}

bool IsOwnUrl(const std::optional<std::string>& url, const PageUrls& urls) {
    return SameUrl(url, urls.file) || SameUrl(url, urls.listed) ||
           (!urls.full_file.empty() && SameUrl(url, urls.full_file));
}

// Whether one of the head's refreshes sends the reader to a URL other than the page's own.
bool RefreshesAway(const PageHead& head, const Links& links, const PageUrls& urls) {
    for (const std::string& content : head.refreshes) {
        const std::optional<std::string> target = RefreshUrl(content);
        if (!target) continue;
        const std::optional<std::string> url = links.Comparable(*target);
        // A refresh to the page itself only reloads it.
        if (!url || !IsOwnUrl(url, urls)) return true;
    }
    return false;
}

// The alternates with a language, each language (ASCII case ignored) once: a head that repeats
// one, or names two URLs for it, gets its first, as a reader going down the head meets them.
std::vector<AlternateLink> ResolvedAlternates(const PageHead& head, const Links& links) {
    std::vector<AlternateLink> resolved;
    std::unordered_set<std::string> languages;
    for (const AlternateLink& link : head.alternates) {
        const std::string_view language = TrimHtmlSpace(link.hreflang);
        if (language.empty() || !languages.insert(LowerAscii(language)).second) continue;
        if (std::optional<std::string> href = links.Resolve(link.href)) {
            resolved.push_back({std::string(language), std::move(*href)});
        } else {
            languages.erase(LowerAscii(language));  // a later link of it may resolve
        }
    }
    return resolved;
}

// Whether `href` names the page's own file without resolving it: written as the file's URL, or
// (with no <base>) as the file's own name where no character needs encoding or parsing. Most
// canonical links that keep a page listed are one of the two, and resolving and comparing URLs
// would cost more than reading the head.
bool NamesOwnFile(std::string_view href, const PageHead& head, std::string_view file) {
    if (href == file) return true;
    if (head.base_href || href.empty() || href == "." || href == "..") return false;
    for (const char c : href) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == ':' || c == '/' || c == '\\' || c == '?' ||
            c == '#' || c == '%') {
            return false;
        }
    }
    return file.size() > href.size() && file.ends_with(href) &&
           file[file.size() - href.size() - 1] == '/';
}

// Which URL the canonical links choose when each names the page's file (or, with clean URLs,
// each its full file) without resolving; nullopt when that takes resolving.
std::optional<OwnUrl> CanonicalsNameOwnFile(const PageHead& head, const PageUrls& urls) {
    const auto all_name = [&](std::string_view file) {
        if (file.empty()) return false;
        for (const std::string& href : head.canonicals) {
            if (!NamesOwnFile(href, head, file)) return false;
        }
        return true;
    };
    if (all_name(urls.file)) return urls.listed == urls.file ? OwnUrl::kListed : OwnUrl::kFile;
    if (all_name(urls.full_file)) return OwnUrl::kFullFile;
    return std::nullopt;
}

// Which of its own URLs the canonical URL is; nullopt when it is another page's.
std::optional<OwnUrl> OwnUrlNamed(const std::optional<std::string>& canonical,
                                  const PageUrls& urls) {
    if (SameUrl(canonical, urls.listed)) return OwnUrl::kListed;
    if (SameUrl(canonical, urls.file)) return OwnUrl::kFile;
    if (!urls.full_file.empty() && SameUrl(canonical, urls.full_file)) return OwnUrl::kFullFile;
    if (SameUrl(canonical, urls.folder)) return OwnUrl::kFolder;
    return std::nullopt;
}

}  // namespace

PageVerdict JudgeHead(const PageHead& head, const PageUrls& urls, bool alternates) {
    PageVerdict verdict;
    if (HasNoindex(head)) {
        verdict.reason = PageReason::kNoindex;
        return verdict;
    }
    const bool wants_alternates = alternates && !head.alternates.empty();
    if (head.refreshes.empty() && !wants_alternates) {
        if (head.canonicals.empty()) return verdict;
        if (const std::optional<OwnUrl> own = CanonicalsNameOwnFile(head, urls)) {
            verdict.write = *own;
            return verdict;
        }
    }
    const Links links(head, urls);
    if (RefreshesAway(head, links, urls)) {
        verdict.reason = PageReason::kRefresh;
        return verdict;
    }
    if (const std::optional<std::string> canonical = AgreedCanonical(head, links)) {
        const std::optional<OwnUrl> own = OwnUrlNamed(canonical, urls);
        if (!own) {
            verdict.reason = PageReason::kCanonical;
            return verdict;
        }
        verdict.write = *own;
    }
    if (wants_alternates) verdict.alternates = ResolvedAlternates(head, links);
    return verdict;
}

std::optional<std::string> RefreshUrl(std::string_view content) {
    std::size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < content.size() && IsHtmlSpace(content[at])) ++at;
    };
    skip_blanks();
    const std::size_t digits = at;
    while (at < content.size() && content[at] >= '0' && content[at] <= '9') ++at;
    if (at == digits && (at == content.size() || content[at] != '.')) return std::nullopt;
    while (at < content.size() &&
           ((content[at] >= '0' && content[at] <= '9') || content[at] == '.')) {
        ++at;
    }
    if (at == content.size()) return std::nullopt;
    const char separator = content[at];
    if (separator != ';' && separator != ',' && !IsHtmlSpace(separator)) return std::nullopt;
    skip_blanks();
    if (at < content.size() && (content[at] == ';' || content[at] == ',')) ++at;
    skip_blanks();
    std::string_view rest = content.substr(at);
    if (rest.size() >= 3 && EqualsIgnoreAsciiCase(rest.substr(0, 3), "url")) {
        std::string_view after = rest.substr(3);
        while (!after.empty() && IsHtmlSpace(after.front())) after.remove_prefix(1);
        if (!after.empty() && after.front() == '=') {
            after.remove_prefix(1);
            while (!after.empty() && IsHtmlSpace(after.front())) after.remove_prefix(1);
            rest = after;
        }
    }
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const char quote = rest.front();
        rest.remove_prefix(1);
        if (const std::size_t end = rest.find(quote); end != std::string_view::npos) {
            rest = rest.substr(0, end);
        }
    }
    rest = TrimHtmlSpace(rest);
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

}  // namespace velmora::page
