// The small grammars inside link attributes: srcset candidates and refresh contents.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/html_space.h"
#include "page/page_links.h"
#include "text/ascii.h"

namespace velmora::page {
namespace {

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsHtmlSpace(text[at])) ++at;
    return at;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsAsciiDigit(c)) return false;
    }
    return true;
}

bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == digits.npos; }

// A valid floating-point number as the HTML standard writes one: -?(d+|d+.d+|.d+)([eE][-+]?d+)?
// `negative`: the number is below zero (a "-" and a digit other than 0 before the exponent).
bool IsValidFloat(std::string_view text, bool& negative) {
    std::size_t at = 0;
    const bool minus = !text.empty() && text[0] == '-';
    if (minus) ++at;
    bool nonzero = false;
    const auto digits = [&](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && IsAsciiDigit(text[end])) {
            nonzero = nonzero || text[end] != '0';
            ++end;
        }
        return end;
    };
    std::size_t end = digits(at);
    const bool integer = end > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = end + 1;
        end = digits(fraction);
        if (end == fraction) return false;
    } else if (!integer) {
        return false;
    }
    negative = minus && nonzero;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+')) {
            ++exponent;
        }
        end = digits(exponent);
        if (end == exponent) return false;
    }
    return end == text.size();
}

// The descriptor parser's checks: at most one of width and density, a height only with a
// width, none zero or negative, nothing unknown.
bool DescriptorsValid(const std::vector<std::string_view>& descriptors) {
    bool width = false;
    bool density = false;
    bool height = false;
    for (const std::string_view descriptor : descriptors) {
        const char last = descriptor.back();
        const std::string_view number = descriptor.substr(0, descriptor.size() - 1);
        if (last == 'w' && AllDigits(number)) {
            if (width || density || AllZeros(number)) return false;
            width = true;
        } else if (last == 'x') {
            bool negative = false;
            if (width || density || height || !IsValidFloat(number, negative) || negative) {
                return false;
            }
            density = true;
        } else if (last == 'h' && AllDigits(number)) {
            if (height || density || AllZeros(number)) return false;
            height = true;
        } else {
            return false;
        }
    }
    return !height || width;
}

// The descriptor tokenizer from `at`, just after a candidate's URL: descriptors up to the
// comma that ends the candidate (or the end), split at blanks outside parentheses. Returns
// where the next candidate starts.
std::size_t ReadDescriptors(std::string_view text, std::size_t at,
                            std::vector<std::string_view>& descriptors) {
    enum class State { kInDescriptor, kInParens, kAfterDescriptor };
    descriptors.clear();
    at = SkipSpace(text, at);
    State state = State::kInDescriptor;
    std::size_t start = at;
    const auto add = [&](std::size_t end) {
        if (end > start) descriptors.push_back(text.substr(start, end - start));
    };
    for (;; ++at) {
        if (at >= text.size()) {
            add(at);
            return at;
        }
        const char c = text[at];
        switch (state) {
            case State::kInDescriptor:
                if (IsHtmlSpace(c)) {
                    add(at);
                    state = State::kAfterDescriptor;
                } else if (c == ',') {
                    add(at);
                    return at + 1;
                } else if (c == '(') {
                    state = State::kInParens;
                }
                break;
            case State::kInParens:
                if (c == ')') state = State::kInDescriptor;
                break;
            case State::kAfterDescriptor:
                if (!IsHtmlSpace(c)) {
                    state = State::kInDescriptor;
                    start = at;
                    --at;  // reconsumed in the descriptor state
                }
                break;
        }
    }
}

}  // namespace

std::string_view LinkElementName(LinkElement element) {
    static constexpr std::string_view kNames[] = {"a",      "area",   "link",   "img",
                                                  "source", "script", "iframe", "video",
                                                  "audio",  "object", "form",   "meta"};
    return kNames[static_cast<std::size_t>(element)];
}

std::string_view LinkAttributeName(LinkAttribute attribute) {
    static constexpr std::string_view kNames[] = {"href", "src",    "srcset", "poster",
                                                  "data", "action", "content"};
    return kNames[static_cast<std::size_t>(attribute)];
}

std::vector<std::string_view> SrcsetUrls(std::string_view srcset) {
    std::vector<std::string_view> urls;
    std::vector<std::string_view> descriptors;
    std::size_t at = 0;
    while (true) {
        while (at < srcset.size() && (IsHtmlSpace(srcset[at]) || srcset[at] == ',')) ++at;
        if (at >= srcset.size()) return urls;
        const std::size_t start = at;
        while (at < srcset.size() && !IsHtmlSpace(srcset[at])) ++at;
        std::string_view url = srcset.substr(start, at - start);
        descriptors.clear();
        if (url.ends_with(',')) {
            // The candidate ends with its URL: no descriptors are read.
            while (url.ends_with(',')) url.remove_suffix(1);
        } else {
            at = ReadDescriptors(srcset, at, descriptors);
        }
        if (!url.empty() && DescriptorsValid(descriptors)) urls.push_back(url);
    }
}

std::optional<std::string_view> RefreshUrl(std::string_view content) {
    std::size_t at = SkipSpace(content, 0);
    const std::size_t digits = at;
    while (at < content.size() && IsAsciiDigit(content[at])) ++at;
    if (at == digits && (at >= content.size() || content[at] != '.')) return std::nullopt;
    while (at < content.size() && (IsAsciiDigit(content[at]) || content[at] == '.')) ++at;
    if (at >= content.size()) return content.substr(at);  // the page itself
    const char after_time = content[at];
    if (after_time != ';' && after_time != ',' && !IsHtmlSpace(after_time)) return std::nullopt;
    at = SkipSpace(content, at);
    if (at < content.size() && (content[at] == ';' || content[at] == ',')) ++at;
    at = SkipSpace(content, at);
    if (at >= content.size()) return content.substr(at);  // the page itself
    const std::string_view unquoted = content.substr(at);
    // "url =" is optional; without all of it, the text from here is the URL as it stands.
    const auto letter = [&](char lower) {
        if (at >= content.size() || LowerAsciiChar(content[at]) != lower) return false;
        ++at;
        return true;
    };
    if (letter('u')) {
        if (!letter('r') || !letter('l')) return unquoted;
        at = SkipSpace(content, at);
        if (at >= content.size() || content[at] != '=') return unquoted;
        at = SkipSpace(content, at + 1);
    }
    char quote = 0;
    if (at < content.size() && (content[at] == '\'' || content[at] == '"')) quote = content[at++];
    std::string_view url = content.substr(at);
    if (quote != 0) url = url.substr(0, url.find(quote));
    return url;
}

}  // namespace velmora::page
