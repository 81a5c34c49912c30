#include "page/page_date.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "page/html_space.h"

namespace velmora::page {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kSecondsPerHour = 3'600;
constexpr std::int64_t kSecondsPerMinute = 60;

// Reads a date left to right. Each step consumes only what it expects, so a caller that gets
// false or nullopt gives up on the whole text.
class DateCursor {
  public:
    explicit DateCursor(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    // Exactly `count` ASCII digits as a number (never the locale's idea of a digit).
    std::optional<std::int64_t> Digits(std::size_t count) {
        if (rest_.size() < count) return std::nullopt;
        std::int64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = rest_[i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        rest_.remove_prefix(count);
        return value;
    }

    // The digits that follow, however many, without their value.
    std::size_t SkipDigits() {
        std::size_t count = 0;
        while (count < rest_.size() && rest_[count] >= '0' && rest_[count] <= '9') ++count;
        rest_.remove_prefix(count);
        return count;
    }

    // Consumes the next character when it is one of `chars`, and says which it was.
    std::optional<char> TakeOneOf(std::string_view chars) {
        if (rest_.empty() || chars.find(rest_.front()) == std::string_view::npos) {
            return std::nullopt;
        }
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    bool Take(char c) { return TakeOneOf(std::string_view(&c, 1)).has_value(); }

  private:
    std::string_view rest_;
};

constexpr bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr std::int64_t DaysInMonth(std::int64_t year, std::int64_t month) {
    constexpr std::int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras (each exactly
// 146097 days) with the year starting in March, so the leap day falls at its end. The years
// taken here are 1..9999, so the era is never negative.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    const std::int64_t march_year = month <= 2 ? year - 1 : year;
    const std::int64_t era = march_year / 400;
    const std::int64_t year_of_era = march_year - era * 400;
    const std::int64_t month_from_march = month > 2 ? month - 3 : month + 9;
    const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    constexpr std::int64_t kDaysBeforeEpoch = 719'468;  // 0000-03-01 to 1970-01-01
    return era * 146'097 + day_of_era - kDaysBeforeEpoch;
}

// "YYYY-MM-DD" as days from the epoch; only dates the calendar has.
std::optional<std::int64_t> ReadDay(DateCursor& cursor) {
    const auto year = cursor.Digits(4);
    if (!year || *year < 1 || !cursor.Take('-')) return std::nullopt;
    const auto month = cursor.Digits(2);
    if (!month || *month < 1 || *month > 12 || !cursor.Take('-')) return std::nullopt;
    const auto day = cursor.Digits(2);
    if (!day || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    return DaysFromCivil(*year, *month, *day);
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff..." as seconds into the day; the fraction is dropped,
// not rounded, so a moment never moves into the next second, minute or day.
std::optional<std::int64_t> ReadTimeOfDay(DateCursor& cursor) {
    const auto hour = cursor.Digits(2);
    if (!hour || *hour > 23 || !cursor.Take(':')) return std::nullopt;
    const auto minute = cursor.Digits(2);
    if (!minute || *minute > 59) return std::nullopt;
    std::int64_t second = 0;
    if (cursor.Take(':')) {
        const auto read = cursor.Digits(2);
        if (!read || *read > 59) return std::nullopt;
        second = *read;
        if (cursor.Take('.') && cursor.SkipDigits() == 0) return std::nullopt;
    }
    return *hour * kSecondsPerHour + *minute * kSecondsPerMinute + second;
}

// The zone after a time as seconds east of UTC: none or "Z" is UTC, else "+HH:MM", "+HHMM" or
// "+HH" (and "-").
std::optional<std::int64_t> ReadZoneOffset(DateCursor& cursor) {
    if (cursor.AtEnd() || cursor.TakeOneOf("Zz")) return 0;
    const auto sign = cursor.TakeOneOf("+-");
    if (!sign) return std::nullopt;
    const auto hours = cursor.Digits(2);
    if (!hours || *hours > 23) return std::nullopt;
    std::int64_t minutes = 0;
    if (!cursor.AtEnd()) {
        cursor.Take(':');
        const auto read = cursor.Digits(2);
        if (!read || *read > 59) return std::nullopt;
        minutes = *read;
    }
    const std::int64_t offset = *hours * kSecondsPerHour + minutes * kSecondsPerMinute;
    return *sign == '-' ? -offset : offset;
}

constexpr std::string_view kDateModified = "dateModified";
constexpr std::string_view kGraph = "@graph";

// Finds the page's "dateModified" while the parser reads the script, keeping no value but that
// one. A tree would be built and destroyed recursively, so a script nested a hundred thousand
// levels deep (a 200 KB page) would overflow a helper thread's stack; here each open array or
// object costs one frame, and a script deeper than kMaxJsonLdDepth stops the parse.
//
// A script may hold one node or an array of them, and a node's "@graph" array holds more;
// anything deeper describes other things (authors, publishers, images), whose dates are not
// the page's. The first "dateModified" in document order wins, even when it is not a string.
class DateModifiedFinder {
  public:
    using Json = nlohmann::json;

    // The first date found, once the whole script has parsed.
    std::optional<std::string> Date() const { return found_ && is_string_ ? date_ : std::nullopt; }

    bool null() { return Scalar(); }
    bool boolean(bool /*value*/) { return Scalar(); }
    bool number_integer(Json::number_integer_t /*value*/) { return Scalar(); }
    bool number_unsigned(Json::number_unsigned_t /*value*/) { return Scalar(); }
    bool number_float(Json::number_float_t /*value*/, const Json::string_t& /*text*/) {
        return Scalar();
    }
    bool binary(Json::binary_t& /*value*/) { return Scalar(); }
    bool string(Json::string_t& value) {
        if (TakesDate()) {
            date_ = std::move(value);
            is_string_ = true;
        }
        return true;
    }
    bool start_object(std::size_t /*size*/) { return Open(/*is_object=*/true); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*size*/) { return Open(/*is_object=*/false); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& name) {
        Frame& frame = frames_.back();
        frame.key = name == kDateModified ? Key::kDate
                    : name == kGraph      ? Key::kGraphArray
                                          : Key::kOther;
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        return false;
    }

  private:
    // What an open array or object is to the search.
    enum class Role : unsigned char {
        kOther,      // its members are no page's
        kNode,       // a node whose own "dateModified" is the page's
        kGraphNode,  // such a node that may also hold a "@graph" array
        kNodes,      // an array whose objects are nodes (the script's own or a "@graph")
        kGraphNodes  // the script's own array: its nodes may hold "@graph" arrays
    };
    enum class Key : unsigned char { kNone, kDate, kGraphArray, kOther };
    struct Frame {
        Role role;
        Key key = Key::kNone;
    };

    // True when the value now read is the page's "dateModified", the first one.
    bool TakesDate() {
        if (found_ || frames_.empty()) return false;
        const Frame& parent = frames_.back();
        if (parent.key != Key::kDate) return false;
        if (parent.role != Role::kNode && parent.role != Role::kGraphNode) return false;
        found_ = true;
        return true;
    }

    bool Scalar() {
        TakesDate();
        return true;
    }

    Role RoleOfNew(bool is_object) const {
        if (frames_.empty()) return is_object ? Role::kGraphNode : Role::kGraphNodes;
        const Frame& parent = frames_.back();
        if (is_object && parent.role == Role::kNodes) return Role::kNode;
        if (is_object && parent.role == Role::kGraphNodes) return Role::kGraphNode;
        if (!is_object && parent.role == Role::kGraphNode && parent.key == Key::kGraphArray) {
            return Role::kNodes;
        }
        return Role::kOther;
    }

    bool Open(bool is_object) {
        if (frames_.size() >= kMaxJsonLdDepth) return false;
        const Role role = RoleOfNew(is_object);
        TakesDate();
        frames_.push_back(Frame{role});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    std::vector<Frame> frames_;
    bool found_ = false;
    bool is_string_ = false;
    std::optional<std::string> date_;
};

}  // namespace

std::optional<std::int64_t> ParsePageDate(std::string_view text) {
    DateCursor cursor(TrimHtmlSpace(text));
    const auto day = ReadDay(cursor);
    if (!day) return std::nullopt;
    if (cursor.AtEnd()) return *day * kSecondsPerDay;
    if (!cursor.TakeOneOf("Tt ")) return std::nullopt;
    const auto time_of_day = ReadTimeOfDay(cursor);
    if (!time_of_day) return std::nullopt;
    const auto offset = ReadZoneOffset(cursor);
    if (!offset || !cursor.AtEnd()) return std::nullopt;
    return *day * kSecondsPerDay + *time_of_day - *offset;
}

std::optional<std::string> JsonLdDateModified(std::string_view json) {
    // Most pages' structured data names no such date; parsing it all costs more than the rest
    // of the head. A key spelled with \u escapes is still parsed.
    if (json.find("dateModified") == std::string_view::npos &&
        json.find("\\u") == std::string_view::npos) {
        return std::nullopt;
    }
    // Pages are not trusted to hold valid JSON: a bad or over-deep script is "no date", never an
    // exception.
    const std::string_view trimmed = TrimHtmlSpace(json);
    DateModifiedFinder finder;
    if (!nlohmann::json::sax_parse(trimmed.begin(), trimmed.end(), &finder)) return std::nullopt;
    return finder.Date();
}

}  // namespace velmora::page
