#pragma once

// What a run decides on an entry's name alone, before the file system is asked anything: the
// walk's visitor and its read-ahead helpers ask it.

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The exclusion list (MatchesPatternList), read once: the fragments a name is searched for.
class ExclusionList {
  public:
    ExclusionList() = default;
    // `patterns`: one fragment, or a "|"-list ("|_vti_|00|") whose items each end with "|"; an
    // empty item or an unterminated tail ends the list there.
    explicit ExclusionList(std::string_view patterns);

    // True when `name` contains one of the fragments, as MatchesPatternList(name, patterns).
    bool Matches(std::string_view name) const;

  private:
    std::vector<std::string> fragments_;
};

// What the run does with an entry, by its name.
enum class NameVerdict {
    kWalk,  // listed when it is a page, entered when it is a folder
    // Neither listed nor entered, and never mentioned: empty, beginning with ".", or a name the
    // exclusion patterns skip that holds "_vti_" (a web editor's own files, no one's pages).
    kHidden,
    // Skipped by the exclusion patterns: not listed, but its pages (a folder's, all below it)
    // are counted and the first named, so that a pattern that catches more than meant shows.
    kExcluded,
};

NameVerdict JudgeName(std::string_view name, const ExclusionList& patterns);

}  // namespace velmora
