#pragma once

// The walk's decisions made on an entry's name alone, before the file system is asked
// anything: shared by the walk and its read-ahead helpers.

#include <string_view>

namespace velmora {

// True for a name the walk neither lists nor enters: empty, beginning with ".", or matching the
// exclusion `patterns`. Decided on the name alone, before the file system is asked anything.
bool SkippedByName(std::string_view name, std::string_view patterns);

}  // namespace velmora
