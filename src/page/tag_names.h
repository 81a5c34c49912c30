#pragma once

// Tag names as the page readers tell them apart: each reader keeps its own table of the
// elements it cares about, sorted by the length of their names, and these look a name up.

#include <cstddef>
#include <span>
#include <string_view>

#include "text/ascii.h"

namespace velmora::page {

template <typename Tag>
struct TagName {
    std::string_view name;
    Tag tag;
};

// `name` equals `lower`, a lower-case ASCII name, ignoring ASCII case. Inline and without
// folding both sides: pages hold many tags and attributes, and this runs for each of them.
inline bool NameIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (LowerAsciiChar(name[i]) != lower[i]) return false;
    }
    return true;
}

// The tag of `name` in `by_length` (the table's names of length n at index n, lower case), or
// `other`. The name is folded once and compared only with the names of its length, letter by
// letter: a call of memcmp costs more than these few letters.
template <typename Tag, std::size_t kLengths>
Tag TagOfName(std::string_view name, const std::span<const TagName<Tag>> (&by_length)[kLengths],
              Tag other) {
    constexpr std::size_t kLongest = kLengths - 1;
    if (name.size() > kLongest) return other;
    char folded[kLongest];
    for (std::size_t i = 0; i < name.size(); ++i) folded[i] = LowerAsciiChar(name[i]);
    for (const TagName<Tag>& known : by_length[name.size()]) {
        bool same = true;
        for (std::size_t i = 0; same && i < known.name.size(); ++i) {
            same = known.name[i] == folded[i];
        }
        if (same) return known.tag;
    }
    return other;
}

// The HTML start tags that end an SVG or MathML island (font only with color, face or size,
// which is not told apart here).
inline bool LeavesForeignContent(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
        "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
        "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
        "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
        "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};
    for (const std::string_view known : kNames) {
        if (NameIs(name, known)) return true;
    }
    return false;
}

}  // namespace velmora::page
