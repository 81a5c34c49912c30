#pragma once

// robots.txt as RFC 9309 reads it, for the rules that apply to every crawler (user agent "*").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::page {

// The most of a robots.txt file that is read (RFC 9309: at least 500 KiB).
inline constexpr std::size_t kMostRobotsTxtBytes = 512 * 1024;

class RobotsTxt {
  public:
    // No rules: everything allowed.
    RobotsTxt() = default;
    // The rules of the group (or groups) for user agent "*" in `text` (lines that do not parse
    // are skipped; a UTF-8 byte-order mark is ignored; another agent's group does not apply).
    static RobotsTxt Parse(std::string_view text);

    // Whether a crawler may fetch `path`: the URL's path (and query) as written in the list,
    // percent-encoded, starting with "/". The longest matching rule wins, Allow wins a tie;
    // "*" matches any characters, "$" at a rule's end anchors it; an empty Disallow allows all.
    bool Allows(std::string_view path) const;

  private:
    struct Rule {
        std::string pattern;  // normalized: non-ASCII and unsafe bytes percent-encoded
        bool allow = false;
    };
    std::vector<Rule> rules_;
};

}  // namespace velmora::page
