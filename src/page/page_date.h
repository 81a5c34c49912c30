#pragma once

// Dates a page states about itself, in its meta elements and JSON-LD scripts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::page {

// Seconds since 1970-01-01 UTC of a date as pages state it in meta elements and JSON-LD
// (ISO 8601 / RFC 3339 forms): "2024-05-01" (that day, 00:00 UTC), "2024-05-01T10:20",
// "2024-05-01T10:20:30", fractions of a second ("…:30.123", dropped), a zone "Z", "+03:00",
// "+0300", "-05" (a time without a zone is UTC), "t"/"z" in lower case, and a space in place of
// "T". Surrounding ASCII whitespace is ignored. Anything else (other formats, impossible dates
// such as 2023-02-29 or 24:61, a leap second :60, which Unix time cannot hold, years before 1 or
// after 9999, trailing garbage) gives nullopt. The same on every machine: no time zone or locale
// of the system takes part.
std::optional<std::int64_t> ParsePageDate(std::string_view text);

// The "dateModified" a JSON-LD script states, as written (a string): looked for in the
// top-level object, in each object of a top-level array, and in each object of an "@graph"
// array of those (the first found in document order wins, even when it is not a string);
// nullopt when there is none, when it is not a string, when the JSON does not parse or nests
// arrays and objects deeper than kMaxJsonLdDepth (never throws; no tree of the script is built,
// so no depth can overflow the stack). Only whitespace around the JSON is forgiven: no comments,
// no trailing semicolon.
std::optional<std::string> JsonLdDateModified(std::string_view json);

// The deepest nesting of arrays and objects a JSON-LD script is read with: real structured
// data stays below ten levels.
inline constexpr std::size_t kMaxJsonLdDepth = 512;

}  // namespace velmora::page
