#include "page/page_stated_date.h"

#include <string>

#include "page/page_date.h"

namespace velmora::page {
namespace {

using Kind = PageHead::StatedDate::Kind;

// The metas' kinds, most trusted first: an article's own time before the share card's, before
// the microdata's.
constexpr Kind kMetaPreference[] = {Kind::kArticleModified, Kind::kOgUpdated,
                                    Kind::kItempropModified};

// Counts `text` in `result` as unparsed, or takes it; true when taken.
bool Take(const std::string& text, StatedModification& result) {
    result.time = ParsePageDate(text);
    if (!result.time) ++result.unparsed;
    return result.time.has_value();
}

}  // namespace

StatedModification StatedModificationTime(const PageHead& head) {
    StatedModification result;
    for (const Kind kind : kMetaPreference) {
        for (const PageHead::StatedDate& date : head.stated_dates) {
            if (date.kind == kind && Take(date.text, result)) return result;
        }
    }
    for (const std::string& script : head.json_ld) {
        const std::optional<std::string> text = JsonLdDateModified(script);
        if (text && Take(*text, result)) return result;
    }
    return result;
}

}  // namespace velmora::page
