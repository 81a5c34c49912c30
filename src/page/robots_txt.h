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
    // The rules of the group (or groups, combined) for user agent "*" in `text`: "key: value"
    // lines, keys and the agent's name in any letter case, "#" comments. Lines that do not parse
    // are skipped; a UTF-8 byte-order mark is ignored; a group naming another agent does not
    // apply. Only the first kMostRobotsTxtBytes are read, and a line they cut is dropped.
    static RobotsTxt Parse(std::string_view text);

    // Whether a crawler may fetch `path`: the URL's path (and query) as written in the list,
    // percent-encoded, starting with "/". The longest matching rule wins, Allow wins a tie;
    // "*" matches any characters, "$" at a rule's end anchors it; an empty Disallow allows all.
    // Rules and path are compared with non-ASCII and unsafe bytes percent-encoded, escapes of
    // unreserved characters decoded and other escapes' hex in upper case, so "/страница",
    // "/%d1%81..." and "/%D1%81..." are one path. "/robots.txt" itself is always allowed.
    bool Allows(std::string_view path) const;

  private:
    struct Rule {
        std::string pattern;  // normalized as above
        bool allow = false;
    };
    std::vector<Rule> rules_;
};

}  // namespace velmora::page
