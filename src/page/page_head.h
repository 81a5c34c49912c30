#pragma once

// What a page's head says about the page, read as the HTML standard's tokenizer and tree
// builder read it, without building a tree: only the start of the file, only the head.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::page {

// The most of a file a head is read from.
inline constexpr std::size_t kMostHeadBytes = 1024 * 1024;

// <meta name="NAME" content="CONTENT">; NAME lower-cased (ASCII), both with character
// references decoded.
struct NamedMeta {
    std::string name;
    std::string content;
};

// <link rel="alternate" hreflang="LANG" href="HREF">.
struct AlternateLink {
    std::string hreflang;
    std::string href;
};

// The head's facts, in document order, as the tree builder would put them into the head
// element (elements inside <noscript>, <template> or an SVG/MathML island are not the head's).
// Attribute values have their character references decoded. Their bytes are UTF-8 when the
// file began with a UTF-16 byte-order mark (the head was decoded); otherwise they are the
// file's own bytes, to be read in `charset`.
struct PageHead {
    std::vector<NamedMeta> metas;           // <meta name content>, as MetaNames asks
    std::vector<std::string> refreshes;     // content of <meta http-equiv="refresh">
    std::vector<std::string> canonicals;    // href of every <link rel="... canonical ...">
    std::vector<AlternateLink> alternates;  // <link rel="... alternate ..." hreflang href>
    std::optional<std::string> base_href;   // the first <base href>
    // The encoding's label: "utf-8" for a UTF-8 byte-order mark, "utf-16le" / "utf-16be" for a
    // UTF-16 one, else the first <meta charset> or <meta http-equiv="Content-Type"
    // content="...; charset=..."> of the head (trimmed, lower-cased, as written), else "".
    std::string charset;

    // Only when dates are asked: what the head states about the page's last change, as written
    // (contents decoded like every attribute value; scripts raw).
    struct StatedDate {
        enum class Kind {
            kArticleModified,   // <meta property="article:modified_time">
            kOgUpdated,         // <meta property="og:updated_time">
            kItempropModified,  // <meta itemprop="dateModified">
        };
        Kind kind = Kind::kArticleModified;
        std::string text;  // the content attribute
    };
    std::vector<StatedDate> stated_dates;  // in document order
    std::vector<std::string> json_ld;      // <script type="application/ld+json">, each text
};

// Which <meta name> elements PageHead::metas gathers.
enum class MetaNames {
    kAll,     // every one
    kRobots,  // only name="robots": what a list of indexable pages asks, and far cheaper
};

struct HeadScan {
    PageHead head;
    // False when `start` ended before the head did and more of the file could tell more.
    bool complete = false;
};

// Reads the head from `start`, the first bytes of a file. The head ends where the HTML parser
// ends it: </head>, <body>, or the first element or non-blank text that does not belong in a
// head (after </head> the head goes on while only blanks, comments and head elements follow, as
// the parser's "after head" mode puts them in it). Comments and the content of <script>,
// <style>, <title>, <textarea>, <noscript>, <noframes>, <xmp> and <iframe> are text, never tags.
// `whole_file`: `start` is the whole file (or its first kMostHeadBytes), so whatever was read is
// all there is. `dates`: also gather stated_dates and json_ld, which costs a look at every meta
// and script that nothing else needs. A script the input cuts off gives no text unless the input
// is the whole file. Never throws on any input.
HeadScan ReadPageHead(std::string_view start, bool whole_file,
                      MetaNames meta_names = MetaNames::kAll, bool dates = false);

}  // namespace velmora::page
