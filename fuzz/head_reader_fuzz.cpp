// Feeds arbitrary bytes to the head reader as the start of a page and as a whole page, then
// reads the dates the head states: tags, comments, character references, nested templates and
// foreign elements, encodings and JSON-LD scripts of any depth must give an answer without
// overflowing the stack, reading outside the input or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "page/page_head.h"
#include "page/page_stated_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const bool whole_file : {false, true}) {
        const velmora::page::HeadScan scan =
            velmora::page::ReadPageHead(page, whole_file, velmora::page::MetaNames::kAll, true);
        // A whole page is all there is to read.
        if (whole_file && !scan.complete) __builtin_trap();
        const velmora::page::StatedModification stated =
            velmora::page::StatedModificationTime(scan.head);
        if (stated.unparsed < 0) __builtin_trap();
    }
    velmora::page::ReadPageHead(page, false, velmora::page::MetaNames::kRobots, false);
    return 0;
}
