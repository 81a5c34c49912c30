#include "page/html_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "page/char_refs.h"
#include "page/html_space.h"
#include "text/ascii.h"
#include "text/text.h"

namespace velmora::page {
namespace {

// The tokenizer's whitespace (CR stands for the LF the input stream would make of it), and the
// tree builder's blanks: the same five characters.
constexpr bool IsTagSpace(char c) { return IsHtmlSpace(c); }
constexpr bool IsBlank(char c) { return IsHtmlSpace(c); }

// The characters that end a tag's name, an attribute's name and an unquoted value, one table
// lookup each: most bytes of a head go through these loops.
enum CharClass : unsigned char { kEndsTagName = 1, kEndsAttributeName = 2, kEndsUnquoted = 4 };

constexpr std::array<unsigned char, 256> kCharClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<char>(c);
        const bool space = IsTagSpace(ch);
        unsigned char bits = 0;
        if (space || ch == '/' || ch == '>') bits |= kEndsTagName;
        if (space || ch == '/' || ch == '>' || ch == '=') bits |= kEndsAttributeName;
        if (space || ch == '>') bits |= kEndsUnquoted;
        classes[static_cast<std::size_t>(c)] = bits;
    }
    return classes;
}();

bool Ends(char c, CharClass what) {
    return (kCharClasses[static_cast<unsigned char>(c)] & what) != 0;
}

std::size_t Find(std::string_view text, char c, std::size_t from) {
    if (from >= text.size()) return text.size();
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : text.size();
}

std::size_t FindEither(std::string_view text, char a, char b, std::size_t from) {
    while (from < text.size() && text[from] != a && text[from] != b) ++from;
    return from;
}

// Just after the next ">" from `from`, or the text's end.
std::size_t PastGreaterThan(std::string_view text, std::size_t from) {
    return std::min(Find(text, '>', from) + 1, text.size());
}

std::size_t SkipTagSpace(std::string_view text, std::size_t from) {
    while (from < text.size() && IsTagSpace(text[from])) ++from;
    return from;
}

std::size_t SkipAsciiAlpha(std::string_view text, std::size_t from) {
    while (from < text.size() && IsAsciiAlpha(text[from])) ++from;
    return from;
}

bool StartsWithAt(std::string_view text, std::size_t pos, std::string_view prefix) {
    return pos <= text.size() && text.substr(pos).starts_with(prefix);
}

// What a "<" in the data state opens.
enum class Opening { kText, kCutOff, kMarkupDeclaration, kStartTag, kEndTag, kEmptyEndTag, kBogus };

Opening OpeningAt(std::string_view text, std::size_t lt, bool complete) {
    if (lt + 1 >= text.size()) return complete ? Opening::kText : Opening::kCutOff;
    const char c = text[lt + 1];
    if (c == '!') return Opening::kMarkupDeclaration;
    if (IsAsciiAlpha(c)) return Opening::kStartTag;
    if (c == '?') return Opening::kBogus;
    if (c != '/') return Opening::kText;
    if (lt + 2 >= text.size()) return complete ? Opening::kText : Opening::kCutOff;
    if (IsAsciiAlpha(text[lt + 2])) return Opening::kEndTag;
    return text[lt + 2] == '>' ? Opening::kEmptyEndTag : Opening::kBogus;
}

HtmlToken Simple(TokenKind kind) {
    HtmlToken token;
    token.kind = kind;
    return token;
}

}  // namespace

HtmlTokenizer::HtmlTokenizer(std::string_view input, bool complete)
    : input_(input), complete_(complete) {}

void HtmlTokenizer::SwitchTo(TextState state, std::string_view end_tag_name) {
    state_ = state;
    end_tag_name_ = end_tag_name;
    last_text_ = {};
}

HtmlToken HtmlTokenizer::Next() {
    if (pos_ >= input_.size()) return Simple(TokenKind::kEnd);
    switch (state_) {
        case TextState::kData:
            return ReadData();
        case TextState::kRcdata:
        case TextState::kRawtext:
        case TextState::kScriptData:
            return ReadTextUntilEndTag();
        case TextState::kPlaintext:
            break;
    }
    pos_ = input_.size();
    return Simple(TokenKind::kEnd);
}

// Data state: text up to the next "<" that opens something; "<" before a blank or a digit is
// text like any other character.
HtmlToken HtmlTokenizer::ReadData() {
    const std::size_t start = pos_;
    bool blank = true;
    for (std::size_t at = pos_;;) {
        const std::size_t lt = Find(input_, '<', at);
        if (blank) {
            bool undecided = false;
            blank = TextIsBlank(at, lt, undecided);
            if (undecided) {
                pos_ = input_.size();
                return Simple(TokenKind::kEnd);
            }
        }
        const Opening opening =
            lt < input_.size() ? OpeningAt(input_, lt, complete_) : Opening::kCutOff;
        if (opening == Opening::kText) {
            blank = false;
            at = lt + 1;
            continue;
        }
        if (lt > start) {
            pos_ = lt;
            HtmlToken text = Simple(TokenKind::kText);
            text.blank = blank;
            return text;
        }
        switch (opening) {
            case Opening::kMarkupDeclaration:
                return ReadMarkupDeclaration(lt + 2);
            case Opening::kStartTag:
                return ReadTag(lt + 1, false);
            case Opening::kEndTag:
                return ReadTag(lt + 2, true);
            case Opening::kEmptyEndTag:  // "</>" is dropped
                pos_ = lt + 3;
                return Simple(TokenKind::kComment);
            case Opening::kBogus:
                pos_ = PastGreaterThan(input_, lt + 1);
                return Simple(TokenKind::kComment);
            default:
                pos_ = input_.size();
                return Simple(TokenKind::kEnd);
        }
    }
}

// Whether text[begin, end) is only blanks, character references that stand for blanks
// included ("&#32;"). `undecided`: a reference runs into the end of input that is not complete.
bool HtmlTokenizer::TextIsBlank(std::size_t begin, std::size_t end, bool& undecided) {
    for (std::size_t at = begin; at < end;) {
        const char c = input_[at];
        if (IsBlank(c)) {
            ++at;
            continue;
        }
        if (c != '&') return false;
        if (!complete_ && CharRefReachesEnd(input_, at)) {
            undecided = true;
            return false;
        }
        scratch_.clear();
        const std::size_t taken = AppendCharRef(input_, at, RefPlace::kText, scratch_);
        if (taken == 0) return false;
        for (const char decoded : scratch_) {
            if (!IsBlank(decoded)) return false;
        }
        at += taken;
    }
    return true;
}

// Markup declaration open state, `pos` just after "<!".
HtmlToken HtmlTokenizer::ReadMarkupDeclaration(std::size_t pos) {
    if (StartsWithAt(input_, pos, "--")) {
        pos_ = SkipComment(pos + 2);
        return Simple(TokenKind::kComment);
    }
    constexpr std::string_view kDoctype = "doctype";
    if (EqualsIgnoreAsciiCase(input_.substr(pos, kDoctype.size()), kDoctype)) {
        // Every DOCTYPE state ends the token at ">", quoted identifiers included.
        pos_ = PastGreaterThan(input_, pos + kDoctype.size());
        return Simple(TokenKind::kDoctype);
    }
    constexpr std::string_view kCdata = "[CDATA[";
    if (foreign_ && StartsWithAt(input_, pos, kCdata)) {
        const std::size_t end = input_.find("]]>", pos + kCdata.size());
        pos_ = end == std::string_view::npos ? input_.size() : end + 3;
        return Simple(TokenKind::kText);
    }
    pos_ = PastGreaterThan(input_, pos);  // bogus comment state
    return Simple(TokenKind::kComment);
}

// From the comment start state, `pos` just after "<!--", to just after the comment's end. The
// comment less-than sign states only tell nested "<!--" apart as an error, never where the
// comment ends, so they are not followed.
std::size_t HtmlTokenizer::SkipComment(std::size_t pos) const {
    enum class State { kComment, kCommentEndDash, kCommentEnd, kCommentEndBang };
    const std::size_t size = input_.size();
    State state = State::kComment;
    std::size_t at = pos;
    if (at < size && input_[at] == '>') return at + 1;  // "<!-->"
    if (at < size && input_[at] == '-') {               // comment start dash state
        ++at;
        if (at < size && input_[at] == '>') return at + 1;  // "<!--->"
        if (at < size && input_[at] == '-') {
            ++at;
            state = State::kCommentEnd;
        }
    }
    while (at < size) {
        const char c = input_[at];
        switch (state) {
            case State::kComment:
                at = Find(input_, '-', at) + 1;
                state = State::kCommentEndDash;
                break;
            case State::kCommentEndDash:
                if (c == '-') ++at;
                state = c == '-' ? State::kCommentEnd : State::kComment;
                break;
            case State::kCommentEnd:
                if (c == '>') return at + 1;
                if (c == '!') {
                    ++at;
                    state = State::kCommentEndBang;
                } else if (c == '-') {
                    ++at;
                } else {
                    state = State::kComment;
                }
                break;
            case State::kCommentEndBang:
                if (c == '>') return at + 1;
                if (c == '-') ++at;
                state = c == '-' ? State::kCommentEndDash : State::kComment;
                break;
        }
    }
    return size;
}

// Tag name state from `name_start`, then the attribute states.
HtmlToken HtmlTokenizer::ReadTag(std::size_t name_start, bool end_tag) {
    std::size_t at = name_start;
    while (at < input_.size() && !Ends(input_[at], kEndsTagName)) ++at;
    HtmlToken token = Simple(end_tag ? TokenKind::kEndTag : TokenKind::kStartTag);
    token.name = input_.substr(name_start, at - name_start);
    token.attributes = &attributes_;
    if (!ReadAttributes(at, token)) {
        pos_ = input_.size();
        return Simple(TokenKind::kEnd);
    }
    return token;
}

// Before attribute name state at `pos`, through the tag's ">". False when the input ends first
// (the standard drops such a tag).
bool HtmlTokenizer::ReadAttributes(std::size_t pos, HtmlToken& token) {
    attributes_.clear();
    const std::size_t size = input_.size();
    for (std::size_t at = pos;;) {
        at = SkipTagSpace(input_, at);
        if (at >= size) return false;
        if (input_[at] == '>') {
            pos_ = at + 1;
            return true;
        }
        if (input_[at] == '/') {  // self-closing start tag state
            if (++at >= size) return false;
            if (input_[at] == '>') {
                token.self_closing = true;
                pos_ = at + 1;
                return true;
            }
            continue;
        }
        // Attribute name state; a first "=" is part of the name.
        const std::size_t name_start = at++;
        while (at < size && !Ends(input_[at], kEndsAttributeName)) ++at;
        RawAttribute attribute{input_.substr(name_start, at - name_start), {}};
        at = SkipTagSpace(input_, at);  // after attribute name state
        if (at >= size) return false;
        if (input_[at] != '=') {
            attributes_.push_back(attribute);
            continue;
        }
        at = SkipTagSpace(input_, at + 1);  // before attribute value state
        if (at >= size) return false;
        const char quote = input_[at];
        if (quote == '"' || quote == '\'') {
            const std::size_t close = Find(input_, quote, at + 1);
            if (close >= size) return false;
            attribute.value = input_.substr(at + 1, close - at - 1);
            at = close + 1;  // after attribute value (quoted): on as before a name
        } else if (quote != '>') {
            const std::size_t value_start = at;
            while (at < size && !Ends(input_[at], kEndsUnquoted)) ++at;
            if (at >= size) return false;
            attribute.value = input_.substr(value_start, at - value_start);
        }
        attributes_.push_back(attribute);
    }
}

// "</" + the name of the element whose text this is + a character that ends a tag name.
bool HtmlTokenizer::IsAppropriateEndTag(std::size_t lt) const {
    const std::size_t name_at = lt + 2;
    const std::size_t after = name_at + end_tag_name_.size();
    if (after >= input_.size() || input_[lt + 1] != '/') return false;
    const char c = input_[after];
    return (IsTagSpace(c) || c == '/' || c == '>') &&
           EqualsIgnoreAsciiCase(input_.substr(name_at, end_tag_name_.size()), end_tag_name_);
}

// RCDATA, RAWTEXT and script data: nothing in them is a tag but their own end tag.
HtmlToken HtmlTokenizer::ReadTextUntilEndTag() {
    std::size_t lt = input_.size();
    if (state_ == TextState::kScriptData) {
        lt = FindScriptEnd(pos_);
    } else {
        for (lt = Find(input_, '<', pos_); lt < input_.size() && !IsAppropriateEndTag(lt);) {
            lt = Find(input_, '<', lt + 1);
        }
    }
    last_text_ = input_.substr(pos_, lt - pos_);
    if (lt >= input_.size()) {
        pos_ = input_.size();
        return Simple(TokenKind::kEnd);
    }
    state_ = TextState::kData;
    return ReadTag(lt + 2, true);
}

// Script data and its escaped ("<!--") and double-escaped ("<!--<script>") states: the
// position of the "</script" that ends the script, or the input's size.
std::size_t HtmlTokenizer::FindScriptEnd(std::size_t pos) const {
    enum class State {
        kData,
        kEscaped,
        kEscapedDash,
        kEscapedDashDash,
        kDoubleEscaped,
        kDoubleEscapedDash,
        kDoubleEscapedDashDash
    };
    const std::size_t size = input_.size();
    State state = State::kData;
    std::size_t at = pos;
    while (at < size) {
        if (state == State::kData) {
            const std::size_t lt = Find(input_, '<', at);
            if (lt >= size || IsAppropriateEndTag(lt)) return lt;
            const bool escape = StartsWithAt(input_, lt + 1, "!--");
            state = escape ? State::kEscapedDashDash : State::kData;
            at = escape ? lt + 4 : lt + 1;
            continue;
        }
        const bool doubled = state >= State::kDoubleEscaped;
        if (state == State::kEscaped || state == State::kDoubleEscaped) {
            at = FindEither(input_, '-', '<', at);
            if (at >= size) return size;
        }
        const char c = input_[at];
        if (c == '-') {
            ++at;
            if (state == State::kEscaped)
                state = State::kEscapedDash;
            else if (state == State::kEscapedDash)
                state = State::kEscapedDashDash;
            else if (state == State::kDoubleEscaped)
                state = State::kDoubleEscapedDash;
            else if (state == State::kDoubleEscapedDash)
                state = State::kDoubleEscapedDashDash;
        } else if (c == '>' &&
                   (state == State::kEscapedDashDash || state == State::kDoubleEscapedDashDash)) {
            ++at;
            state = State::kData;
        } else if (c != '<') {
            ++at;
            state = doubled ? State::kDoubleEscaped : State::kEscaped;
        } else if (!doubled) {  // script data escaped less-than sign state
            if (IsAppropriateEndTag(at)) return at;
            state = State::kEscaped;
            const std::size_t letters_end = SkipAsciiAlpha(input_, at + 1);
            if (letters_end == at + 1) {
                ++at;
                continue;
            }
            // Script data double escape start state.
            if (letters_end >= size) return size;
            const char after = input_[letters_end];
            if ((IsTagSpace(after) || after == '/' || after == '>') &&
                EqualsIgnoreAsciiCase(input_.substr(at + 1, letters_end - at - 1), "script")) {
                state = State::kDoubleEscaped;
            }
            at = letters_end;
        } else {  // script data double escaped less-than sign state
            state = State::kDoubleEscaped;
            if (at + 1 >= size || input_[at + 1] != '/') {
                ++at;
                continue;
            }
            // Script data double escape end state.
            const std::size_t letters_end = SkipAsciiAlpha(input_, at + 2);
            if (letters_end >= size) return size;
            const char after = input_[letters_end];
            if ((IsTagSpace(after) || after == '/' || after == '>') &&
                EqualsIgnoreAsciiCase(input_.substr(at + 2, letters_end - at - 2), "script")) {
                state = State::kEscaped;
            }
            at = letters_end;
        }
    }
    return size;
}

}  // namespace velmora::page
