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
#include "page/page_head.h"
#include "text/text.h"

// Gumbo 0.10 loses a few bytes on some malformed pages; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgumbo.so"; }

namespace velmora::page {
namespace {

namespace fs = std::filesystem;

// The machine's documentation gives real pages from many generators; a few hundred are plenty.
constexpr std::size_t kMostSystemPages = 300;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::vector<fs::path> HtmlFilesUnder(const fs::path& root, std::size_t most) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const std::string extension = LowerAscii(it->path().extension().string());
        if ((extension == ".htm" || extension == ".html") && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.size() > most) files.resize(most);
    return files;
}

const char* Attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

bool HasToken(std::string_view list, std::string_view wanted) {
    std::istringstream words{std::string(list)};
    for (std::string word; words >> word;) {
        if (EqualsIgnoreAsciiCase(word, wanted)) return true;
    }
    return false;
}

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

void CollectMeta(const GumboElement& meta, PageHead& head) {
    const char* name = Attribute(meta, "name");
    const char* content = Attribute(meta, "content");
    const char* http_equiv = Attribute(meta, "http-equiv");
    if (name && content) head.metas.push_back({LowerAscii(name), content});
    if (http_equiv && content && EqualsIgnoreAsciiCase(http_equiv, "refresh")) {
        head.refreshes.emplace_back(content);
    }
    if (!head.charset.empty()) return;
    if (const char* charset = Attribute(meta, "charset")) {
        head.charset = LowerAscii(Trim(charset));
    } else if (http_equiv && content && EqualsIgnoreAsciiCase(http_equiv, "content-type")) {
        head.charset = LowerAscii(Trim(CharsetFromContentType(content)));
    }
}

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
    const auto destroy = [](GumboOutput* output) {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
    GumboFacts facts;
    PageHead& head = facts.head;
    const GumboElement* head_element = HeadOf(*output);
    if (!head_element) return facts;
    for (unsigned i = 0; i < head_element->children.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(head_element->children.data[i]);
        if (node->type != GUMBO_NODE_ELEMENT) continue;
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_NOSCRIPT) facts.has_noscript = true;
        if (element.tag == GUMBO_TAG_META) CollectMeta(element, head);
        if (element.tag == GUMBO_TAG_LINK) CollectLink(element, head);
        if (element.tag == GUMBO_TAG_BASE && !head.base_href) {
            if (const char* href = Attribute(element, "href")) head.base_href = href;
        }
    }
    return facts;
}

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
    out << "charset " << head.charset << '\n';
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
    const HeadScan scan = ReadPageHead(bytes, true);
    PageHead ours = scan.head;
    // Gumbo reads UTF-8 only, and would take a byte-order mark for text.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        ours.charset.clear();
    }
    if (!IsUtf8(bytes)) return false;
    EXPECT_TRUE(scan.complete) << path;
    const GumboFacts theirs = GumboHead(bytes);
    if (noscript == Noscript::kMayDiffer && theirs.has_noscript) return true;
    EXPECT_EQ(Describe(ours), Describe(theirs.head)) << path;
    return true;
}

TEST(ReadPageHeadGumbo, AgreesOnTheFixturePages) {
    const std::vector<fs::path> files = HtmlFilesUnder(VELMORA_HEAD_FIXTURES, 1000);
    ASSERT_GE(files.size(), 20u) << "the fixture pages are missing";
    for (const fs::path& file : files) {
        EXPECT_TRUE(CompareWithGumbo(file, Noscript::kMustAgree)) << file << " is not UTF-8";
    }
}

TEST(ReadPageHeadGumbo, AgreesOnTheSystemsDocumentation) {
    const std::vector<fs::path> files = HtmlFilesUnder("/usr/share/doc", kMostSystemPages);
    if (files.empty()) GTEST_SKIP() << "no HTML files under /usr/share/doc";
    std::size_t compared = 0;
    for (const fs::path& file : files)
        compared += CompareWithGumbo(file, Noscript::kMayDiffer) ? 1u : 0u;
    EXPECT_GT(compared, 0u) << "no UTF-8 page among " << files.size();
}

}  // namespace
}  // namespace velmora::page
