// Feeds arbitrary bytes to the readers of the dates pages state: whatever a page's JSON-LD
// script holds (broken JSON, any depth of nesting, invalid UTF-8), they answer without
// overflowing the stack (AddressSanitizer), reading outside the input or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "page/page_date.h"

namespace {

// The first and last moments a date with a zone of at most 23:59 can name.
constexpr std::int64_t kEarliest = -62135596800 - 86400;  // 0001-01-01 less a day
constexpr std::int64_t kLatest = 253402300799 + 86400;    // 9999-12-31T23:59:59 and a day

void CheckDate(std::string_view text) {
    const std::optional<std::int64_t> seconds = velmora::page::ParsePageDate(text);
    if (seconds && (*seconds < kEarliest || *seconds > kLatest)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> date = velmora::page::JsonLdDateModified(text);
    // The date is a string of the script with its escapes decoded: never longer than it.
    if (date && date->size() > size) __builtin_trap();
    if (date) CheckDate(*date);
    CheckDate(text);
    return 0;
}
