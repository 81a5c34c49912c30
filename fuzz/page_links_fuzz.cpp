// Feeds arbitrary bytes to the link reader as a whole page, in the encodings a page may declare
// (and in the one its head declares): tags, comments, scripts, templates, SVG islands, srcsets,
// refreshes and byte-order marks must give an answer without reading outside the input or
// undefined behaviour, every URL and anchor in UTF-8, lines counted forward from 1.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "page/page_links.h"
#include "text/text.h"

namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = velmora::Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool Inside(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void Check(const velmora::page::PageLinks& links, std::size_t input_size) {
    std::uint32_t line = 1;
    for (const velmora::page::PageLink& link : links.links) {
        if (link.line < line || link.line > input_size + 1) __builtin_trap();
        line = link.line;
        if (!IsUtf8(link.url) || !IsUtf8(link.rel)) __builtin_trap();
    }
    for (const auto& anchor : links.anchors) {
        if (anchor.empty() || !IsUtf8(anchor)) __builtin_trap();
    }
    if (links.base_href && !IsUtf8(*links.base_href)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const std::string_view charset : {"", "utf-8", "windows-1251"}) {
        Check(velmora::page::ReadPageLinks(page, charset), size);
    }
    Check(velmora::page::ReadPageLinks(page), size);
    // The attribute grammars alone: what they give is part of what they were given.
    for (const std::string_view url : velmora::page::SrcsetUrls(page)) {
        if (url.empty() || !Inside(url, page)) __builtin_trap();
    }
    if (const auto url = velmora::page::RefreshUrl(page); url && !Inside(*url, page)) {
        __builtin_trap();
    }
    return 0;
}
