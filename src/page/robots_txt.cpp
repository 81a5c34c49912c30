#include "page/robots_txt.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/text.h"

namespace velmora::page {
namespace {

// The line parser: "key: value" records in file order, with no idea of groups or agents.

enum class RobotsKey { kUserAgent, kAllow, kDisallow, kOther };

class RobotsRecordHandler {
  public:
    virtual ~RobotsRecordHandler() = default;
    // One line's record; `value` is trimmed, its comment removed, possibly empty.
    virtual void HandleRecord(RobotsKey key, std::string_view value) = 0;
};

RobotsKey KeyOf(std::string_view key) {
    if (EqualsIgnoreAsciiCase(key, "user-agent")) return RobotsKey::kUserAgent;
    if (EqualsIgnoreAsciiCase(key, "allow")) return RobotsKey::kAllow;
    if (EqualsIgnoreAsciiCase(key, "disallow")) return RobotsKey::kDisallow;
    return RobotsKey::kOther;
}

// Trims only blanks: a value's bytes above 0x7F are never touched.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

void ParseRobotsLine(std::string_view line, RobotsRecordHandler& handler) {
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = TrimBlanks(line.substr(0, colon));
    if (key.empty()) return;
    handler.HandleRecord(KeyOf(key), TrimBlanks(line.substr(colon + 1)));
}

// The part of `text` that is read: at most kMostRobotsTxtBytes, without a line they cut (its
// rule could say less than the whole line does), and without a UTF-8 byte-order mark.
std::string_view ReadPart(std::string_view text) {
    if (text.size() > kMostRobotsTxtBytes) {
        const char next = text[kMostRobotsTxtBytes];
        text = text.substr(0, kMostRobotsTxtBytes);
        if (next != '\n' && next != '\r') {
            const std::size_t last_break = text.find_last_of("\r\n");
            text = last_break == std::string_view::npos ? std::string_view()
                                                        : text.substr(0, last_break + 1);
        }
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// Lines end at CR, LF or CR LF; CR LF reads as a line and a blank line, and blank lines mean
// nothing here.
void ParseRobotsLines(std::string_view text, RobotsRecordHandler& handler) {
    text = ReadPart(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        ParseRobotsLine(text.substr(pos, end - pos), handler);
        pos = end + 1;
    }
}

// The groups: a run of user-agent lines starts one, its rules follow until the next user-agent
// line after a rule. Other records (sitemap, crawl-delay, unknown keys) neither start nor end one.

struct CollectedRule {
    std::string_view value;
    bool allow = false;
};

// Keeps the rules of every group that names "*".
class StarGroupCollector : public RobotsRecordHandler {
  public:
    void HandleRecord(RobotsKey key, std::string_view value) override {
        switch (key) {
            case RobotsKey::kUserAgent:
                if (seen_rule_) {
                    for_star_ = false;
                    seen_rule_ = false;
                }
                for_star_ = for_star_ || NamesEveryAgent(value);
                break;
            case RobotsKey::kAllow:
            case RobotsKey::kDisallow:
                seen_rule_ = true;
                // An empty rule matches nothing: an empty Disallow allows everything.
                if (for_star_ && !value.empty()) {
                    rules_.push_back({value, key == RobotsKey::kAllow});
                }
                break;
            case RobotsKey::kOther:
                break;
        }
    }

    const std::vector<CollectedRule>& rules() const { return rules_; }

  private:
    // "*", possibly followed by a blank and anything else, as the product token "*".
    static bool NamesEveryAgent(std::string_view value) {
        return !value.empty() && value[0] == '*' &&
               (value.size() == 1 || value[1] == ' ' || value[1] == '\t');
    }

    std::vector<CollectedRule> rules_;
    bool seen_rule_ = false;
    bool for_star_ = false;  // false before the first user-agent line: such rules are no group's
};

// The matcher: rules and paths in one percent-encoded form, then "*" and "$".

// Characters a path (and query) may hold as they are: RFC 3986 unreserved, sub-delims (with "*"
// and "$"), ":", "@", "/" and "?".
constexpr std::array<bool, 256> MakeKeptTable() {
    std::array<bool, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/?")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

constexpr std::array<bool, 256> kKeptByte = MakeKeptTable();

bool IsUnreserved(unsigned char byte) {
    return IsAsciiAlnum(static_cast<char>(byte)) || byte == '-' || byte == '.' || byte == '_' ||
           byte == '~';
}

// RFC 9309's comparison form: bytes outside ASCII and outside the path characters escaped (a
// raw UTF-8 rule matches the escaped path), escapes of unreserved characters decoded ("%62" is
// "b"), other escapes in upper-case hex, a "%" that starts no escape escaped itself.
std::string ComparisonForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const int high = byte == '%' && pos + 2 < text.size() ? HexValue(text[pos + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[pos + 2]) : -1;
        if (low >= 0) {
            const auto decoded = static_cast<unsigned char>(high * 16 + low);
            if (IsUnreserved(decoded)) {
                out.push_back(static_cast<char>(decoded));
            } else {
                AppendPercentEscape(out, decoded);
            }
            pos += 2;
        } else if (byte != '%' && kKeptByte[byte]) {
            out.push_back(static_cast<char>(byte));
        } else {
            AppendPercentEscape(out, byte);
        }
    }
    return out;
}

// Whether `pattern` matches the start of `path` (all of it after a final "$"). Each part
// between stars is taken at its leftmost place after the one before: a later place would only
// leave less path for the parts after it. So the work stays linear in the path per part,
// however many stars a rule has.
bool PatternMatches(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored) pattern.remove_suffix(1);
    std::size_t star = pattern.find('*');
    const std::string_view head = pattern.substr(0, star);
    if (path.substr(0, head.size()) != head) return false;
    if (star == std::string_view::npos) return !anchored || path.size() == head.size();
    std::size_t pos = head.size();
    pattern.remove_prefix(star + 1);
    for (;;) {
        star = pattern.find('*');
        const std::string_view part = pattern.substr(0, star);
        if (star == std::string_view::npos) {
            if (anchored) return path.size() - pos >= part.size() && path.ends_with(part);
            return path.find(part, pos) != std::string_view::npos;
        }
        const std::size_t found = path.find(part, pos);
        if (found == std::string_view::npos) return false;
        pos = found + part.size();
        pattern.remove_prefix(star + 1);
    }
}

}  // namespace

RobotsTxt RobotsTxt::Parse(std::string_view text) {
    StarGroupCollector collector;
    ParseRobotsLines(text, collector);
    RobotsTxt robots;
    robots.rules_.reserve(collector.rules().size());
    for (const CollectedRule& rule : collector.rules()) {
        // A rule must start with "/" or "*"; one that does not is read as if its "/" were
        // missing ("Disallow: private" for "/private"), as crawlers do.
        std::string pattern;
        if (rule.value[0] != '/' && rule.value[0] != '*') pattern += '/';
        pattern += rule.value;
        robots.rules_.push_back({ComparisonForm(pattern), rule.allow});
    }
    return robots;
}

bool RobotsTxt::Allows(std::string_view path) const {
    if (rules_.empty()) return true;
    const std::string form = ComparisonForm(path);
    if (form == "/robots.txt") return true;
    // The longest matching rule's length, -1 while none matched; Allow wins a tie.
    std::ptrdiff_t best_length = -1;
    bool allowed = true;
    for (const Rule& rule : rules_) {
        const auto length = static_cast<std::ptrdiff_t>(rule.pattern.size());
        if (length < best_length || (length == best_length && allowed)) continue;
        if (!PatternMatches(rule.pattern, form)) continue;
        allowed = rule.allow;
        best_length = length;
    }
    return allowed;
}

}  // namespace velmora::page
