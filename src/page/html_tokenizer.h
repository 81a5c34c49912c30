#pragma once

// The HTML standard's tokenizer over bytes, for reading a page's head: tags with their
// attributes as written, text only as "blank or not", comments and DOCTYPEs skipped. Tokens
// point into the input; nothing is copied, so a token is valid until the next call.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::page {

enum class TokenKind { kStartTag, kEndTag, kComment, kDoctype, kText, kEnd };

// An attribute as written: the name in its own letter case, the value with its character
// references still in it (DecodeAttributeValue reads it). Of two equal names the first counts.
struct RawAttribute {
    std::string_view name;
    std::string_view value;
};

struct HtmlToken {
    TokenKind kind = TokenKind::kEnd;
    std::string_view name;                                  // tags: the name as written
    const std::vector<RawAttribute>* attributes = nullptr;  // tags
    bool self_closing = false;                              // start tags
    bool blank = false;  // text: only tab, LF, FF, CR, space (references decoded)
};

// The content models a start tag may switch the tokenizer to.
enum class TextState { kData, kRcdata, kRawtext, kScriptData, kPlaintext };

class HtmlTokenizer {
  public:
    // `complete`: the input is all there is. When it is not, a construct cut off by its end
    // ("<", "&am") is not read as text, since more bytes could make it something else.
    HtmlTokenizer(std::string_view input, bool complete);

    // The next token; kEnd once the input is used up (a tag cut off by the end is dropped, as
    // the standard drops it).
    HtmlToken Next();

    // After a start tag: read what follows as `state` up to `</end_tag_name` (title, style,
    // script, ...).
    void SwitchTo(TextState state, std::string_view end_tag_name);

    // Inside SVG or MathML, where <![CDATA[ ... ]]> is text rather than a bogus comment.
    void SetForeign(bool foreign) { foreign_ = foreign; }

    // The text of the last element SwitchTo read, as written (raw: references not decoded),
    // once its end tag came or the input ended; empty while none is read. A script's text is
    // taken from here, so that reading one costs nothing when nobody asks for it.
    std::string_view last_text() const { return last_text_; }

  private:
    HtmlToken ReadData();
    HtmlToken ReadMarkupDeclaration(std::size_t pos);
    HtmlToken ReadTag(std::size_t name_start, bool end_tag);
    HtmlToken ReadTextUntilEndTag();
    bool ReadAttributes(std::size_t pos, HtmlToken& token);
    bool IsAppropriateEndTag(std::size_t lt) const;
    std::size_t FindScriptEnd(std::size_t pos) const;
    std::size_t SkipComment(std::size_t pos) const;
    bool TextIsBlank(std::size_t begin, std::size_t end, bool& undecided);

    std::string_view input_;
    bool complete_;
    std::size_t pos_ = 0;
    TextState state_ = TextState::kData;
    std::string_view end_tag_name_;
    std::string_view last_text_;
    bool foreign_ = false;
    std::vector<RawAttribute> attributes_;
    std::string scratch_;
};

}  // namespace velmora::page
