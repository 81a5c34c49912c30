#pragma once

// When a page says it last changed: the one date taken from what its head states.

#include <cstdint>
#include <optional>

#include "page/page_head.h"

namespace velmora::page {

struct StatedModification {
    std::optional<std::int64_t> time;  // seconds since 1970-01-01 UTC
    // Stated dates looked at before `time` was found that did not parse (ParsePageDate), so a
    // run can warn about them once.
    int unparsed = 0;
};

// The page's modification time as its head states it (ReadPageHead with `dates`): the first
// date that parses among article:modified_time, then og:updated_time, then itemprop
// dateModified (each kind in document order), then the JSON-LD scripts' dateModified. Dates
// after the one taken are not looked at: a script's JSON is parsed only when no meta gave a
// date. A script without a dateModified string, or whose JSON does not parse, states nothing
// and is not counted.
StatedModification StatedModificationTime(const PageHead& head);

}  // namespace velmora::page
