#pragma once

// The walk's decisions made on an entry's name alone, before the file system is asked
// anything: shared by the walk and its read-ahead helpers.

#include <string_view>

namespace velmora {

// What the walk does with an entry, by its name.
enum class NameVerdict {
    kWalk,  // listed when it is a page, entered when it is a folder
    // Neither listed nor entered, and never mentioned: empty, beginning with ".", or a name the
    // exclusion patterns skip that holds "_vti_" (a web editor's own files, no one's pages).
    kHidden,
    // Skipped by the exclusion patterns: not listed, but its pages (a folder's, all below it)
    // are counted and the first named, so that a pattern that catches more than meant shows.
    kExcluded,
};

// `patterns` is the exclusion list (MatchesPatternList).
NameVerdict JudgeName(std::string_view name, std::string_view patterns);

// True for a name the walk neither lists nor enters for its pages: JudgeName is not kWalk.
bool SkippedByName(std::string_view name, std::string_view patterns);

}  // namespace velmora
