// ReadPageHead against a kept HTML parser (gumbo) on the same files: the head element's
// direct children as gumbo builds them must give the same facts.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "page/encoding_label.h"
#include "page/html_space.h"
#include "page/page_head.h"
#include "text/text.h"

// Gumbo 0.10 loses a few bytes on some malformed pages; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgumbo.so"; }

namespace velmora::page {
namespace {

namespace fs = std::filesystem;

// The machine's documentation gives real pages from many generators; a few hundred are plenty.
constexpr std::size_t kMostSystemPages = 300;

// Binary mode keeps line ends and any byte-order mark as they are on disk, since the comparison
// depends on exact bytes. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the text one sequence at a time. Empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        // A length of 0 marks a malformed sequence; returning here also keeps the loop from
        // standing still at the same position.
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// Walks the tree with error codes instead of exceptions: a missing root gives an empty list, and a
// failed step ends the walk with the files found so far.
std::vector<fs::path> HtmlFilesUnder(const fs::path& root, std::size_t most) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::string extension = LowerAscii(it->path().extension().string());
        // An error from is_regular_file only skips this entry, because the increment sets the
        // error code anew before the loop condition reads it.
        if ((extension == ".htm" || extension == ".html") && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified, so sorting has to come before the cut; otherwise the files
    // kept could change from run to run.
    std::sort(files.begin(), files.end());
    if (files.size() > most) files.resize(most);
    return files;
}

// Null means the attribute is absent, which callers keep apart from one that is present but empty.
// The pointer leads into gumbo's tree and dies with the GumboOutput.
const char* Attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

// Splits the list at blanks and compares whole tokens, so "alternate canonical" holds "canonical"
// but "canonicalx" does not.
bool HasToken(std::string_view list, std::string_view wanted) {
    std::istringstream words{std::string(list)};
    for (std::string word; words >> word;) {
        if (EqualsIgnoreAsciiCase(word, wanted)) return true;
    }
    return false;
}

// Looks only at the direct children of the root element, where comments and blanks may stand
// beside the head. The result points into the output's tree, so the output must outlive it.
const GumboElement* HeadOf(const GumboOutput& output) {
    const GumboVector& children = output.root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(children.data[i]);
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_HEAD) {
            return &node->v.element;
        }
    }
    return nullptr;
}

// An absent attribute and a blank one both give an empty view, which matches none of the names the
// callers compare it with.
std::string_view TrimmedAttribute(const GumboElement& element, const char* name) {
    const char* value = Attribute(element, name);
    return value ? TrimHtmlSpace(value) : std::string_view();
}

// Adds at most one date for a meta. The property is compared as one trimmed string, while itemprop
// is a list of tokens. A known property wins over itemprop; an unknown one still leaves the choice
// to itemprop.
void CollectStatedDate(const GumboElement& meta, const char* content, PageHead& head) {
    using Kind = PageHead::StatedDate::Kind;
    const std::string_view property = TrimmedAttribute(meta, "property");
    const char* itemprop = Attribute(meta, "itemprop");
    Kind kind;
    if (EqualsIgnoreAsciiCase(property, "article:modified_time")) {
        kind = Kind::kArticleModified;
    } else if (EqualsIgnoreAsciiCase(property, "og:updated_time")) {
        kind = Kind::kOgUpdated;
    } else if (itemprop && HasToken(itemprop, "datemodified")) {
        kind = Kind::kItempropModified;
    } else {
        return;
    }
    PageHead::StatedDate& date = head.stated_dates.emplace_back();
    date.kind = kind;
    date.text = content;
}

void CollectJsonLd(const GumboElement& script, PageHead& head) {
    if (!EqualsIgnoreAsciiCase(TrimmedAttribute(script, "type"), "application/ld+json")) return;
    // The entry is added before any text is read, so a script without content still gives an empty
    // string, as ReadPageHead does.
    std::string& text = head.json_ld.emplace_back();
    for (unsigned i = 0; i < script.children.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(script.children.data[i]);
        // Text made of blanks alone comes as a whitespace node, and leaving that kind out would
        // lose it.
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text += node->v.text.text;
        }
    }
}

// One meta may state several facts, so the date, the name and the refresh are tested independently
// of each other.
void CollectMeta(const GumboElement& meta, PageHead& head) {
    const char* name = Attribute(meta, "name");
    const char* content = Attribute(meta, "content");
    const char* http_equiv = Attribute(meta, "http-equiv");
    if (content) CollectStatedDate(meta, content, head);
    if (name && content) head.metas.push_back({LowerAscii(name), content});
    if (http_equiv && content && EqualsIgnoreAsciiCase(http_equiv, "refresh")) {
        head.refreshes.emplace_back(content);
    }
    // The first charset found stays. This return has to follow the other facts, or every meta
    // after the charset would lose its name, refresh and date.
    if (!head.charset.empty()) return;
    // On one meta the charset attribute goes before http-equiv. A blank value leaves the field
    // empty, so a later meta may still fill it.
    if (const char* charset = Attribute(meta, "charset")) {
        head.charset = LowerAscii(Trim(charset));
    } else if (http_equiv && content && EqualsIgnoreAsciiCase(http_equiv, "content-type")) {
        head.charset = LowerAscii(Trim(CharsetFromContentType(content)));
    }
}

// A link can be both: rel="alternate canonical" with hreflang=de adds its href to the canonicals
// and to the alternates. Without hreflang only the canonical is kept.
void CollectLink(const GumboElement& link, PageHead& head) {
    const char* rel = Attribute(link, "rel");
    const char* href = Attribute(link, "href");
    if (!rel || !href) return;
    if (HasToken(rel, "canonical")) head.canonicals.emplace_back(href);
    const char* hreflang = Attribute(link, "hreflang");
    if (HasToken(rel, "alternate") && hreflang) head.alternates.push_back({hreflang, href});
}

struct GumboFacts {
    PageHead head;
    bool has_noscript = false;  // the head holds a <noscript>
};

// The facts of the head gumbo builds from `html`.
GumboFacts GumboHead(std::string_view html) {
    // Parsing and destroying must use the same options, because these hold the allocator functions
    // that made the tree.
    const auto destroy = [](GumboOutput* output) {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
    GumboFacts facts;
    PageHead& head = facts.head;
    const GumboElement* head_element = HeadOf(*output);
    // Without a head the facts stay at their defaults, which describe an empty head.
    if (!head_element) return facts;
    for (unsigned i = 0; i < head_element->children.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(head_element->children.data[i]);
        // Only direct children are visited, so what lies inside a noscript or a template is not
        // taken for the head's own.
        if (node->type != GUMBO_NODE_ELEMENT) continue;
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_NOSCRIPT) facts.has_noscript = true;
        if (element.tag == GUMBO_TAG_META) CollectMeta(element, head);
        if (element.tag == GUMBO_TAG_LINK) CollectLink(element, head);
        if (element.tag == GUMBO_TAG_SCRIPT) CollectJsonLd(element, head);
        // The first base with an href counts; one without it, such as a base with only a target,
        // leaves the place open.
        if (element.tag == GUMBO_TAG_BASE && !head.base_href) {
            if (const char* href = Attribute(element, "href")) head.base_href = href;
        }
    }
    return facts;
}

// Writes one fact a line, grouped by kind. Order within a kind therefore counts in the comparison,
// while order between kinds, say a link before a meta, does not. Several lines also let gtest show
// a mismatch as a diff.
std::string Describe(const PageHead& head) {
    std::ostringstream out;
    for (const NamedMeta& meta : head.metas)
        out << "meta " << meta.name << '=' << meta.content << '\n';
    for (const std::string& refresh : head.refreshes) out << "refresh " << refresh << '\n';
    for (const std::string& canonical : head.canonicals) out << "canonical " << canonical << '\n';
    for (const AlternateLink& link : head.alternates) {
        out << "alternate " << link.hreflang << ' ' << link.href << '\n';
    }
    if (head.base_href) out << "base " << *head.base_href << '\n';
    // Printed even when empty, so a charset that only one reader found shows up as a changed line.
    out << "charset " << head.charset << '\n';
    for (const PageHead::StatedDate& date : head.stated_dates) {
        out << "date " << static_cast<int>(date.kind) << ' ' << date.text << '\n';
    }
    for (const std::string& script : head.json_ld) out << "json-ld " << script << '\n';
    return out.str();
}

// Gumbo parses as a browser without scripts does: a <noscript> in the head holds elements, and
// the first one that has no place there (an <img>, a <base>) closes it, the <base> going into the
// head and the <img> ending the head. ReadPageHead reads noscript as a browser with scripts
// does, as text, so such a page may differ for that reason alone. The fixture pages keep their
// noscript content to what both readings agree on; a system page is excused only when gumbo's
// head has a noscript.
enum class Noscript { kMustAgree, kMayDiffer };

// Compares one file; false when gumbo cannot be asked (not UTF-8).
bool CompareWithGumbo(const fs::path& path, Noscript noscript) {
    std::string bytes = ReadBytes(path);
    // Runs before the byte-order mark is cut off, since ReadPageHead reads the mark itself. The
    // whole file is given, so the scan must come out complete.
    const HeadScan scan = ReadPageHead(bytes, true, MetaNames::kAll, true);
    PageHead ours = scan.head;
    // Gumbo reads UTF-8 only, and would take a byte-order mark for text.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        ours.charset.clear();
    }
    // Pages in UTF-16 or in a legacy encoding leave here; the caller decides whether that is a
    // failure.
    if (!IsUtf8(bytes)) return false;
    EXPECT_TRUE(scan.complete) << path;
    const GumboFacts theirs = GumboHead(bytes);
    // An excused page still returns true: the result says whether gumbo could read the page, not
    // whether facts were compared.
    if (noscript == Noscript::kMayDiffer && theirs.has_noscript) return true;
    EXPECT_EQ(Describe(ours), Describe(theirs.head)) << path;
    return true;
}

TEST(ReadPageHeadGumbo, AgreesOnTheFixturePages) {
    const std::vector<fs::path> files = HtmlFilesUnder(VELMORA_HEAD_FIXTURES, 1000);
    // An empty or wrong directory would otherwise let the loop pass without comparing anything.
    ASSERT_GE(files.size(), 20u) << "the fixture pages are missing";
    for (const fs::path& file : files) {
        EXPECT_TRUE(CompareWithGumbo(file, Noscript::kMustAgree)) << file << " is not UTF-8";
    }
}

// Pages that state their dates in every form, in and out of the head.
TEST(ReadPageHeadGumbo, AgreesOnStatedDates) {
    // The second page puts dates in a template and a noscript, which neither reader may report,
    // and a double-escaped script whose inner end tag is text. The third ends inside its script,
    // which then runs to the end of the page.
    const std::string pages[] = {
        "<!DOCTYPE html><html><head><meta property=article:modified_time content=2024-05-01>"
        "<meta PROPERTY=' OG:Updated_Time ' content='2024&#x2D;05-02'>"
        "<meta itemprop='name dateModified' content=2024-05-03>"
        "<script type=' application/LD+json '>{\"dateModified\": \"a</b>&amp;\"}</script>"
        "<script type=text/javascript>var a;</script></head>"
        "<body><meta property=og:updated_time content=x>"
        "<script type=application/ld+json>{}</script></body></html>",
        "<head><template><meta property=og:updated_time content=t>"
        "<script type=application/ld+json>t</script></template>"
        "<noscript><meta itemprop=dateModified content=n></noscript>"
        "<script type=application/ld+json><!--<script>x</script>--></script></head>\n"
        "<meta itemprop=dateModified content=after><p>"
        "<meta property=article:modified_time content=body>",
        "<meta property=og:updated_time content=1><script type=application/ld+json>cut",
    };
    for (const std::string& page : pages) {
        const HeadScan scan = ReadPageHead(page, true, MetaNames::kAll, true);
        EXPECT_EQ(Describe(scan.head), Describe(GumboHead(page).head)) << page;
    }
}

TEST(ReadPageHeadGumbo, AgreesOnTheSystemsDocumentation) {
    const std::vector<fs::path> files = HtmlFilesUnder("/usr/share/doc", kMostSystemPages);
    if (files.empty()) GTEST_SKIP() << "no HTML files under /usr/share/doc";
    std::size_t compared = 0;
    // Pages that are not UTF-8 add 0 here, unlike in the fixture test, where they fail.
    for (const fs::path& file : files)
        compared += CompareWithGumbo(file, Noscript::kMayDiffer) ? 1u : 0u;
    // Guards against a pass in which every page was turned away as not UTF-8.
    EXPECT_GT(compared, 0u) << "no UTF-8 page among " << files.size();
}

}  // namespace
}  // namespace velmora::page
