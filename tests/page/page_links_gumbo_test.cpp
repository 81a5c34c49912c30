// ReadPageLinks against a kept HTML parser (gumbo) on the same files: the links, the base and
// the anchors of the tree gumbo builds must be the ones read from the tokens.

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_links.h"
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

// The page's elements in the order of their tags in the source. The tree puts a fostered
// element before its table and an adopted one elsewhere; the tokens come in source order.
std::vector<const GumboNode*> ElementsInSourceOrder(const GumboNode* root) {
    std::vector<const GumboNode*> elements;
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_DOCUMENT) {
            const GumboVector& children = node->v.document.children;
            for (unsigned i = children.length; i > 0; --i) {
                stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
            }
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
        // An element the parser made again (a formatting element re-opened after a block
        // closed it, or copied by the adoption agency) has no tag of its own in the source:
        // its tag was counted where it stands.
        constexpr unsigned kMadeAgain = GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                                        GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;
        if ((static_cast<unsigned>(node->parse_flags) & kMadeAgain) == 0) elements.push_back(node);
        // Template content belongs to no page until a script clones it.
        if (node->type == GUMBO_NODE_TEMPLATE) continue;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i) {
            stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
        }
    }
    std::stable_sort(elements.begin(), elements.end(), [](const GumboNode* a, const GumboNode* b) {
        return a->v.element.start_pos.offset < b->v.element.start_pos.offset;
    });
    return elements;
}

class GumboLinks {
  public:
    explicit GumboLinks(const GumboNode* root) {
        for (const GumboNode* node : ElementsInSourceOrder(root)) Take(node->v.element);
    }

    PageLinks links;

  private:
    void AddAttribute(const GumboElement& element, LinkElement kind, LinkAttribute attribute,
                      const char* name) {
        if (const char* value = Attribute(element, name)) {
            Add(element, kind, attribute, std::string(value));
        }
    }

    void Add(const GumboElement& element, LinkElement kind, LinkAttribute attribute,
             std::string url) {
        PageLink& link = links.links.emplace_back();
        link.element = kind;
        link.attribute = attribute;
        link.url = std::move(url);
        link.line = element.start_pos.line;
    }

    void AddSrcAndSrcset(const GumboElement& element, LinkElement kind) {
        AddAttribute(element, kind, LinkAttribute::kSrc, "src");
        if (const char* srcset = Attribute(element, "srcset")) {
            for (const std::string_view url : SrcsetUrls(srcset)) {
                Add(element, kind, LinkAttribute::kSrcset, std::string(url));
            }
        }
    }

    void TakeAnchors(const GumboElement& element) {
        const char* id = Attribute(element, "id");
        if (id && *id) links.anchors.emplace_back(id);
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML || element.tag != GUMBO_TAG_A) return;
        const char* name = Attribute(element, "name");
        if (name && *name) links.anchors.emplace_back(name);
    }

    void Take(const GumboElement& element) {
        TakeAnchors(element);
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
        switch (element.tag) {
            case GUMBO_TAG_A:
                return AddAttribute(element, LinkElement::kA, LinkAttribute::kHref, "href");
            case GUMBO_TAG_AREA:
                return AddAttribute(element, LinkElement::kArea, LinkAttribute::kHref, "href");
            case GUMBO_TAG_LINK:
                AddAttribute(element, LinkElement::kLink, LinkAttribute::kHref, "href");
                if (Attribute(element, "href") && Attribute(element, "rel")) {
                    links.links.back().rel = Attribute(element, "rel");
                }
                return;
            case GUMBO_TAG_IMG:
            case GUMBO_TAG_IMAGE:
                return AddSrcAndSrcset(element, LinkElement::kImg);
            case GUMBO_TAG_SOURCE:
                return AddSrcAndSrcset(element, LinkElement::kSource);
            case GUMBO_TAG_SCRIPT:
                return AddAttribute(element, LinkElement::kScript, LinkAttribute::kSrc, "src");
            case GUMBO_TAG_IFRAME:
                return AddAttribute(element, LinkElement::kIframe, LinkAttribute::kSrc, "src");
            case GUMBO_TAG_VIDEO:
                AddAttribute(element, LinkElement::kVideo, LinkAttribute::kPoster, "poster");
                return AddAttribute(element, LinkElement::kVideo, LinkAttribute::kSrc, "src");
            case GUMBO_TAG_AUDIO:
                return AddAttribute(element, LinkElement::kAudio, LinkAttribute::kSrc, "src");
            case GUMBO_TAG_OBJECT:
                return AddAttribute(element, LinkElement::kObject, LinkAttribute::kData, "data");
            case GUMBO_TAG_FORM:
                return AddAttribute(element, LinkElement::kForm, LinkAttribute::kAction, "action");
            case GUMBO_TAG_META:
                return TakeRefresh(element);
            case GUMBO_TAG_BASE:
                if (!links.base_href && Attribute(element, "href")) {
                    links.base_href = Attribute(element, "href");
                }
                return;
            default:
                return;
        }
    }

    void TakeRefresh(const GumboElement& element) {
        const char* http_equiv = Attribute(element, "http-equiv");
        const char* content = Attribute(element, "content");
        if (refreshed_ || !http_equiv || !content ||
            !EqualsIgnoreAsciiCase(http_equiv, "refresh")) {
            return;
        }
        if (const std::optional<std::string_view> url = RefreshUrl(content)) {
            refreshed_ = true;
            Add(element, LinkElement::kMeta, LinkAttribute::kContent, std::string(*url));
        }
    }

    bool refreshed_ = false;
};

PageLinks GumboPageLinks(std::string_view html) {
    const auto destroy = [](GumboOutput* output) {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
    return GumboLinks(output->document).links;
}

// One fact a line, so that a difference shows as the lines that differ.
std::string Describe(const PageLinks& links) {
    std::string out;
    for (const PageLink& link : links.links) {
        out += std::string(LinkElementName(link.element)) + " " +
               std::string(LinkAttributeName(link.attribute)) + " " + link.url;
        if (!link.rel.empty()) out += " rel=" + link.rel;
        out += " @" + std::to_string(link.line) + "\n";
    }
    if (links.base_href) out += "base " + *links.base_href + "\n";
    // Fragments look ids up: their order is not a fact, and an id a second <body> adds is on
    // the first one's element in the tree.
    std::vector<std::string> anchors = links.anchors;
    std::sort(anchors.begin(), anchors.end());
    for (const std::string& anchor : anchors) out += "#" + anchor + "\n";
    return out;
}

// Compares one file; false when gumbo cannot be asked (not UTF-8).
bool CompareWithGumbo(const fs::path& path) {
    std::string bytes = ReadBytes(path);
    // Gumbo reads UTF-8 only, and would take a byte-order mark for text.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    if (!IsUtf8(bytes)) return false;
    EXPECT_EQ(Describe(ReadPageLinks(bytes, "utf-8")), Describe(GumboPageLinks(bytes))) << path;
    return true;
}

TEST(ReadPageLinksGumbo, AgreesOnTheFixturePages) {
    std::vector<fs::path> files = HtmlFilesUnder(VELMORA_LINK_FIXTURES, 1000);
    ASSERT_GE(files.size(), 4u) << "the fixture pages are missing";
    // The head reader's pages hold the tokenizer's traps.
    const std::vector<fs::path> heads = HtmlFilesUnder(VELMORA_HEAD_FIXTURES, 1000);
    ASSERT_GE(heads.size(), 20u) << "the head fixture pages are missing";
    files.insert(files.end(), heads.begin(), heads.end());
    for (const fs::path& file : files) {
        EXPECT_TRUE(CompareWithGumbo(file)) << file << " is not UTF-8";
    }
}

// Pages small enough to show the rule they check in the failure message.
TEST(ReadPageLinksGumbo, AgreesOnTreeBuilderCases) {
    const std::string pages[] = {
        "<table><tr><td><a href=1></td></tr><a href=2><img src=3></table><a href=4>",
        "<p><a href=1 id=a>x<div>y</div>z</a><b><a href=2>q</b>r</a>",
        "<form action=1><table><form action=2></table></form><form action=3>",
        "<body><p>x<body id=b1><body id=b2><html id=h>",
        // HTML inside SVG and MathML up to the end of the element that lets it in. Where an
        // HTML element is left open there, the tree builder ignores that end tag and reads on as
        // HTML; this reading follows no stack of open elements and goes back to SVG, so such
        // pages differ by design and are not among these.
        "<svg><title><a href=1></a></title><desc><img src=2></desc><a href=3></svg><a href=4>",
        "<math><mtext><a href=1></a></mtext><mi><img src=2></mi><a href=3></math>",
        "<svg><p><a href=1></svg><a href=2>",
        "<template><svg></template><a href=1><svg></svg><a href=2>",
        "<head><noscript><link href=1><img src=2></noscript></head><noscript><a href=3>",
        "<base><base href=1><base href=2><meta http-equiv=refresh content=x>"
        "<meta http-equiv=REFRESH content='0;url=3'><meta http-equiv=refresh content=4>",
        "<a href='&amp;&lt;&#x41;&#0;&nosuch;&notit;&copy=1'>",
    };
    for (const std::string& page : pages) {
        EXPECT_EQ(Describe(ReadPageLinks(page, "utf-8")), Describe(GumboPageLinks(page))) << page;
    }
}

TEST(ReadPageLinksGumbo, AgreesOnTheSystemsDocumentation) {
    const std::vector<fs::path> files = HtmlFilesUnder("/usr/share/doc", kMostSystemPages);
    if (files.empty()) GTEST_SKIP() << "no HTML files under /usr/share/doc";
    std::size_t compared = 0;
    for (const fs::path& file : files) compared += CompareWithGumbo(file) ? 1u : 0u;
    EXPECT_GT(compared, 0u) << "no UTF-8 page among " << files.size();
}

}  // namespace
}  // namespace velmora::page
