#pragma once

// What a whole page refers to, as a browser reads it: the URLs of its links, images, scripts,
// frames and forms, its base, and the fragment names (ids) it defines. One pass of the HTML
// standard's tokenizer with the few tree-builder rules that decide which tags are elements;
// no tree is built.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::page {

enum class LinkElement : std::uint8_t {
    kA,
    kArea,
    kLink,
    kImg,  // <image> too, which the parser renames
    kSource,
    kScript,
    kIframe,
    kVideo,
    kAudio,
    kObject,
    kForm,
    kMeta,  // <meta http-equiv="refresh">
};

enum class LinkAttribute : std::uint8_t { kHref, kSrc, kSrcset, kPoster, kData, kAction, kContent };

// The lower-case names ("a", "href"), for reports and tests.
std::string_view LinkElementName(LinkElement element);
std::string_view LinkAttributeName(LinkAttribute attribute);

// One URL a page refers to.
struct PageLink {
    LinkElement element = LinkElement::kA;
    LinkAttribute attribute = LinkAttribute::kHref;
    // The URL as written, in UTF-8, character references decoded, not resolved and not trimmed
    // (an empty one is kept: "" links to the page itself). For srcset one candidate's URL, for
    // a refresh its target.
    std::string url;
    std::string rel;         // <link> only: its rel attribute, decoded ("" without one)
    std::uint32_t line = 1;  // the line of the element's "<", from 1 (LF, CR LF and CR end lines)
};

struct PageLinks {
    std::vector<PageLink> links;           // element by element in the page's order
    std::optional<std::string> base_href;  // the first <base href> anywhere, decoded
    // Every non-empty id and <a name> that fragments can name, in order, decoded.
    std::vector<std::string> anchors;
};

// Reads `page`, a whole file's bytes, in the encoding `charset` names: the label
// PageHead::charset gives for it (ReadPageHead). A byte-order mark decides over the label; a
// label the Encoding Standard does not know, or none, means UTF-8 when the whole page is valid
// UTF-8, else windows-1252. Bytes the encoding does not map become U+FFFD.
//
// An element's attributes give links as a browser uses them: a/area href, link href (with its
// rel), img src and srcset, source src and srcset, script src, iframe src, video poster and
// src, audio src, object data, form action (not a form nested in an open one, which the parser
// drops), and the first <meta http-equiv="refresh"> a browser performs (RefreshUrl). Of two equal
// attributes the first counts. Nothing in comments, in the text of script, style, title,
// textarea, xmp, iframe, noembed and noframes, or in <template> content (which no browser
// fetches until a script clones it) is an element, nor are its ids. <noscript> content is read
// as markup, as a browser without scripts and a crawler that runs none read it: its links work
// for those readers and must not be broken. Elements inside SVG and MathML (up to an element
// that leaves them, or inside foreignObject, desc, title, mi, mo, mn, ms, mtext) are not the
// HTML elements named above: they give ids only.
// Never throws on any input; memory grows with what the page refers to, the caller bounds the
// bytes.
PageLinks ReadPageLinks(std::string_view page, std::string_view charset);

// The same, with the charset found by ReadPageHead.
PageLinks ReadPageLinks(std::string_view page);

// The URLs of a srcset attribute's image candidates, in order, as the HTML standard's "parse a
// srcset attribute" splits it: a candidate with a descriptor the standard rejects ("2x 3x",
// "0w", "foo") is dropped as a browser drops it; trailing commas are not part of a URL.
std::vector<std::string_view> SrcsetUrls(std::string_view srcset);

// The target of a refresh's content ("5; url='next.htm'" gives "next.htm"), as the HTML
// standard's declarative refresh steps read it: "" when it reloads the page itself ("5"), nullopt
// when it is no refresh a browser performs ("soon; url=a.htm"). Only a page's first refresh that
// is one counts, even when it only reloads.
std::optional<std::string_view> RefreshUrl(std::string_view content);

}  // namespace velmora::page
