#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "page/char_refs.h"
#include "page/encoding_label.h"
#include "page/html_space.h"
#include "page/html_tokenizer.h"
#include "page/page_head.h"
#include "page/tag_names.h"
#include "platform/utf16.h"
#include "text/ascii.h"
#include "text/text.h"

namespace velmora::page {
namespace {

// The elements the head reading tells apart; every other name is kOther.
enum class Tag {
    kOther,
    kHtml,
    kHead,
    kBody,
    kBr,
    kFrameset,
    kBase,
    kBasefont,
    kBgsound,
    kLink,
    kMeta,
    kTitle,
    kNoscript,
    kNoframes,
    kStyle,
    kScript,
    kTemplate,
    kTextarea,
    kXmp,
    kIframe,
    kNoembed,
    kPlaintext,
    kSvg,
    kMath,
};

using TagName = page::TagName<Tag>;

// The elements by the length of their names, so a name is compared with few of them.
constexpr TagName kTwoLetters[] = {{"br", Tag::kBr}};
constexpr TagName kThreeLetters[] = {{"xmp", Tag::kXmp}, {"svg", Tag::kSvg}};
constexpr TagName kFourLetters[] = {
    {"meta", Tag::kMeta}, {"link", Tag::kLink}, {"head", Tag::kHead}, {"html", Tag::kHtml},
    {"body", Tag::kBody}, {"base", Tag::kBase}, {"math", Tag::kMath}};
constexpr TagName kFiveLetters[] = {{"title", Tag::kTitle}, {"style", Tag::kStyle}};
constexpr TagName kSixLetters[] = {{"script", Tag::kScript}, {"iframe", Tag::kIframe}};
constexpr TagName kSevenLetters[] = {{"bgsound", Tag::kBgsound}, {"noembed", Tag::kNoembed}};
constexpr TagName kEightLetters[] = {{"noscript", Tag::kNoscript}, {"template", Tag::kTemplate},
                                     {"basefont", Tag::kBasefont}, {"noframes", Tag::kNoframes},
                                     {"textarea", Tag::kTextarea}, {"frameset", Tag::kFrameset}};
constexpr TagName kNineLetters[] = {{"plaintext", Tag::kPlaintext}};
constexpr std::span<const TagName> kTagNamesByLength[] = {
    {},           {},          kTwoLetters,   kThreeLetters, kFourLetters,
    kFiveLetters, kSixLetters, kSevenLetters, kEightLetters, kNineLetters};

// Every tag of a head comes here.
Tag TagOf(std::string_view name) { return TagOfName(name, kTagNamesByLength, Tag::kOther); }

// What DecodeAttributeValue changes: references, CR and NUL.
bool NeedsDecoding(char c) { return c == '&' || c == '\r' || c == '\0'; }

// The values of the attributes named in `names` (lower case), each the first of its name, found
// in one pass over the tag's attributes.
template <std::size_t kCount>
class Attributes {
  public:
    Attributes(const HtmlToken& token, const std::string_view (&names)[kCount]) {
        std::size_t found = 0;
        for (const RawAttribute& attribute : *token.attributes) {
            for (std::size_t i = 0; i < kCount; ++i) {
                if (!raw_[i] && NameIs(attribute.name, names[i])) {
                    raw_[i] = &attribute;
                    ++found;
                    break;
                }
            }
            if (found == kCount) break;
        }
    }

    bool Has(std::size_t i) const { return raw_[i] != nullptr; }
    // The value with its character references decoded; nullopt when the tag has none.
    std::optional<std::string> Value(std::size_t i) const {
        if (!raw_[i]) return std::nullopt;
        return DecodeAttributeValue(raw_[i]->value);
    }
    // The same, as the value itself when nothing in it needs decoding (most values: no copy),
    // or else decoded into `scratch`.
    std::optional<std::string_view> View(std::size_t i, std::string& scratch) const {
        if (!raw_[i]) return std::nullopt;
        const std::string_view raw = raw_[i]->value;
        if (std::none_of(raw.begin(), raw.end(), NeedsDecoding)) return raw;
        scratch = DecodeAttributeValue(raw);
        return std::string_view(scratch);
    }

  private:
    const RawAttribute* raw_[kCount] = {};
};

constexpr std::string_view kHrefName[] = {"href"};
constexpr std::string_view kMetaNames[] = {"name", "content", "http-equiv", "charset"};
enum MetaAttribute { kMetaName, kMetaContent, kMetaHttpEquiv, kMetaCharset };
constexpr std::string_view kLinkNames[] = {"rel", "href", "hreflang"};
enum LinkAttribute { kLinkRel, kLinkHref, kLinkHreflang };
constexpr std::string_view kDateMetaNames[] = {"property", "itemprop", "content"};
enum DateMetaAttribute { kDateMetaProperty, kDateMetaItemprop, kDateMetaContent };
constexpr std::string_view kTypeName[] = {"type"};

bool HasRelToken(std::string_view rel, std::string_view wanted) {
    for (std::size_t at = 0; at < rel.size();) {
        if (IsHtmlSpace(rel[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < rel.size() && !IsHtmlSpace(rel[end])) ++end;
        if (NameIs(rel.substr(at, end - at), wanted)) return true;
        at = end;
    }
    return false;
}

// Which stated date a meta with these property and itemprop values gives, if any.
std::optional<PageHead::StatedDate::Kind> StatedDateKind(std::optional<std::string_view> property,
                                                         std::optional<std::string_view> itemprop) {
    using Kind = PageHead::StatedDate::Kind;
    if (property) {
        const std::string_view trimmed = TrimHtmlSpace(*property);
        if (NameIs(trimmed, "article:modified_time")) return Kind::kArticleModified;
        if (NameIs(trimmed, "og:updated_time")) return Kind::kOgUpdated;
    }
    // Microdata names a property by any of a list of tokens.
    if (itemprop && HasRelToken(*itemprop, "datemodified")) return Kind::kItempropModified;
    return std::nullopt;
}

// The parser's insertion modes up to the body, with the head's facts gathered on the way.
class HeadBuilder {
  public:
    HeadBuilder(std::string_view input, bool whole_file, MetaNames meta_names, bool dates,
                PageHead& head)
        : tokenizer_(input, whole_file),
          meta_names_(meta_names),
          dates_(dates),
          whole_file_(whole_file),
          head_(head) {}

    // True when the head ended before the input did.
    bool Read() {
        for (HtmlToken token = tokenizer_.Next(); token.kind != TokenKind::kEnd;
             token = tokenizer_.Next()) {
            if (template_depth_ > 0) {
                TakeTemplateContent(token);
            } else if (EndsHead(token)) {
                return true;
            }
        }
        // A whole file's last script runs to its end; a cut-off one could still go on.
        if (json_ld_open_ && whole_file_) TakeJsonLd();
        return false;
    }

  private:
    enum class Mode { kInitial, kBeforeHtml, kBeforeHead, kInHead, kAfterHead };

    static bool IsStart(const HtmlToken& token) { return token.kind == TokenKind::kStartTag; }
    static bool IsEnd(const HtmlToken& token) { return token.kind == TokenKind::kEndTag; }
    // Tokens every mode up to "after head" leaves in place: blanks, comments, DOCTYPEs.
    static bool IsPassing(const HtmlToken& token) {
        return token.kind == TokenKind::kComment || token.kind == TokenKind::kDoctype ||
               (token.kind == TokenKind::kText && token.blank);
    }
    // End tags that the modes before the body treat as anything else, not ignore.
    static bool EndTagCounts(Tag tag) {
        return tag == Tag::kHead || tag == Tag::kBody || tag == Tag::kHtml || tag == Tag::kBr;
    }

    // One token through the modes; true when it ends the head.
    bool EndsHead(const HtmlToken& token) {
        const Tag tag = IsStart(token) || IsEnd(token) ? TagOf(token.name) : Tag::kOther;
        if (IsPassing(token)) {
            if (mode_ == Mode::kInitial && token.kind == TokenKind::kDoctype) {
                mode_ = Mode::kBeforeHtml;
            }
            return false;
        }
        if (mode_ == Mode::kInitial) mode_ = Mode::kBeforeHtml;
        if (IsStart(token) && tag == Tag::kHtml) {
            if (mode_ == Mode::kBeforeHtml) mode_ = Mode::kBeforeHead;
            return false;  // later ones only add attributes to the html element
        }
        if (IsEnd(token) && !EndTagCounts(tag)) {  // "</p>", "</template>"...
            // In script data the next token is the script's own end tag (or the end).
            if (json_ld_open_ && tag == Tag::kScript) TakeJsonLd();
            return false;
        }
        if (mode_ == Mode::kBeforeHtml) mode_ = Mode::kBeforeHead;
        if (mode_ == Mode::kBeforeHead) {
            mode_ = Mode::kInHead;
            if (IsStart(token) && tag == Tag::kHead) return false;
        }
        if (IsStart(token) && tag == Tag::kHead) return false;
        if (IsEnd(token) && tag == Tag::kHead) {  // a second </head> is ignored
            mode_ = Mode::kAfterHead;
            return false;
        }
        return !(IsStart(token) && TakeHeadElement(tag, token));
    }

    // A start tag the "in head" rules insert into the head (in "after head" the parser puts
    // the head back on the stack for them, except for noscript); false for any other.
    bool TakeHeadElement(Tag tag, const HtmlToken& token) {
        switch (tag) {
            case Tag::kBase:
            case Tag::kLink:
            case Tag::kMeta:
                Collect(tag, token);
                return true;
            case Tag::kBasefont:
            case Tag::kBgsound:
                return true;
            case Tag::kTitle:
                tokenizer_.SwitchTo(TextState::kRcdata, token.name);
                return true;
            case Tag::kNoscript:
                if (mode_ == Mode::kAfterHead) return false;
                tokenizer_.SwitchTo(TextState::kRawtext, token.name);  // scripting enabled
                return true;
            case Tag::kNoframes:
            case Tag::kStyle:
                tokenizer_.SwitchTo(TextState::kRawtext, token.name);
                return true;
            case Tag::kScript:
                if (dates_) json_ld_open_ = IsJsonLd(token);
                tokenizer_.SwitchTo(TextState::kScriptData, token.name);
                return true;
            case Tag::kTemplate:
                template_depth_ = 1;
                return true;
            default:
                return false;
        }
    }

    // Inside <template> only nested templates, the text states of the elements and SVG or
    // MathML islands matter, until the </template> that closes the first one. The islands are
    // followed roughly: their integration points (foreignObject, annotation-xml...) are not
    // told apart.
    void TakeTemplateContent(const HtmlToken& token) {
        if (IsEnd(token)) {
            const Tag tag = TagOf(token.name);
            if (tag == Tag::kTemplate) {
                --template_depth_;
                foreign_depth_ = 0;
            } else if ((tag == Tag::kSvg || tag == Tag::kMath) && foreign_depth_ > 0) {
                --foreign_depth_;
            }
        } else if (IsStart(token)) {
            TakeTemplateStartTag(TagOf(token.name), token);
        }
        tokenizer_.SetForeign(foreign_depth_ > 0);
    }

    void TakeTemplateStartTag(Tag tag, const HtmlToken& token) {
        const bool opens_island = (tag == Tag::kSvg || tag == Tag::kMath) && !token.self_closing;
        if (foreign_depth_ > 0) {
            if (opens_island) ++foreign_depth_;
            if (!LeavesForeignContent(token.name)) return;
            foreign_depth_ = 0;
        }
        switch (tag) {
            case Tag::kTemplate:
                ++template_depth_;
                break;
            case Tag::kSvg:
            case Tag::kMath:
                if (opens_island) foreign_depth_ = 1;
                break;
            case Tag::kTitle:
            case Tag::kTextarea:
                tokenizer_.SwitchTo(TextState::kRcdata, token.name);
                break;
            case Tag::kStyle:
            case Tag::kXmp:
            case Tag::kIframe:
            case Tag::kNoembed:
            case Tag::kNoframes:
            case Tag::kNoscript:
                tokenizer_.SwitchTo(TextState::kRawtext, token.name);
                break;
            case Tag::kScript:
                tokenizer_.SwitchTo(TextState::kScriptData, token.name);
                break;
            case Tag::kPlaintext:
                tokenizer_.SwitchTo(TextState::kPlaintext, token.name);
                break;
            default:
                break;
        }
    }

    void Collect(Tag tag, const HtmlToken& token) {
        if (tag == Tag::kMeta) {
            if (dates_) CollectStatedDate(token);
            CollectMeta(token);
        } else if (tag == Tag::kLink) {
            CollectLink(token);
        } else if (!head_.base_href) {
            head_.base_href = Attributes(token, kHrefName).Value(0);
        }
    }

    void CollectMeta(const HtmlToken& token) {
        const Attributes attributes(token, kMetaNames);
        const bool wants_charset = head_.charset.empty() && attributes.Has(kMetaCharset);
        if (!attributes.Has(kMetaContent) && !wants_charset) return;
        std::string name_scratch;
        std::optional<std::string_view> name = attributes.View(kMetaName, name_scratch);
        if (name && meta_names_ == MetaNames::kRobots && !NameIs(*name, "robots")) name.reset();
        // Only a named meta, a refresh or a charset needs the content.
        if (!name && !attributes.Has(kMetaHttpEquiv) && !wants_charset) return;
        const std::optional<std::string> content = attributes.Value(kMetaContent);
        if (name && content) head_.metas.push_back({LowerAscii(*name), *content});
        std::string http_equiv_scratch;
        const std::optional<std::string_view> http_equiv =
            attributes.View(kMetaHttpEquiv, http_equiv_scratch);
        if (http_equiv && content && EqualsIgnoreAsciiCase(*http_equiv, "refresh")) {
            head_.refreshes.push_back(*content);
        }
        if (!head_.charset.empty()) return;
        if (const auto charset = attributes.Value(kMetaCharset)) {
            head_.charset = LowerAscii(Trim(*charset));
        } else if (http_equiv && content && EqualsIgnoreAsciiCase(*http_equiv, "content-type")) {
            head_.charset = LowerAscii(Trim(CharsetFromContentType(*content)));
        }
    }

    void CollectLink(const HtmlToken& token) {
        const Attributes attributes(token, kLinkNames);
        if (!attributes.Has(kLinkRel) || !attributes.Has(kLinkHref)) return;
        std::string rel_scratch;
        const std::string_view rel = *attributes.View(kLinkRel, rel_scratch);
        const bool canonical = HasRelToken(rel, "canonical");
        const bool alternate = HasRelToken(rel, "alternate") && attributes.Has(kLinkHreflang);
        if (!canonical && !alternate) return;  // stylesheets, icons, preloads...
        const std::string href = *attributes.Value(kLinkHref);
        if (canonical) head_.canonicals.push_back(href);
        if (alternate) head_.alternates.push_back({*attributes.Value(kLinkHreflang), href});
    }

    void CollectStatedDate(const HtmlToken& token) {
        const Attributes attributes(token, kDateMetaNames);
        if (!attributes.Has(kDateMetaContent)) return;
        std::string property_scratch;
        std::string itemprop_scratch;
        const auto kind = StatedDateKind(attributes.View(kDateMetaProperty, property_scratch),
                                         attributes.View(kDateMetaItemprop, itemprop_scratch));
        if (!kind) return;
        PageHead::StatedDate& date = head_.stated_dates.emplace_back();
        date.kind = *kind;
        date.text = *attributes.Value(kDateMetaContent);
    }

    static bool IsJsonLd(const HtmlToken& token) {
        std::string scratch;
        const auto type = Attributes(token, kTypeName).View(0, scratch);
        return type && NameIs(TrimHtmlSpace(*type), "application/ld+json");
    }

    void TakeJsonLd() {
        head_.json_ld.emplace_back(tokenizer_.last_text());
        json_ld_open_ = false;
    }

    HtmlTokenizer tokenizer_;
    MetaNames meta_names_;
    bool dates_;
    bool whole_file_;
    bool json_ld_open_ = false;  // the script being read is JSON-LD for the head
    PageHead& head_;
    Mode mode_ = Mode::kInitial;
    int template_depth_ = 0;
    int foreign_depth_ = 0;
};

// The UTF-16 text after a byte-order mark as UTF-8; a last odd byte is U+FFFD in a whole
// file and dropped from a cut one.
std::string Utf16BytesToUtf8(std::string_view bytes, bool big_endian, bool whole_file) {
    std::u16string units = Utf16UnitsFromBytes(bytes, big_endian);
    if (bytes.size() % 2 != 0 && whole_file) units.push_back(u'\xFFFD');
    return Utf16ToUtf8(units);
}

bool IsCutOffMark(std::string_view start) {
    for (const std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        if (start.size() < mark.size() && mark.starts_with(start)) return true;
    }
    return false;
}

}  // namespace

HeadScan ReadPageHead(std::string_view start, bool whole_file, MetaNames meta_names, bool dates) {
    HeadScan scan;
    std::string decoded;
    std::string_view input = start;
    if (start.starts_with("\xEF\xBB\xBF")) {
        scan.head.charset = "utf-8";
        input.remove_prefix(3);
    } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        const bool big_endian = start[0] == '\xFE';
        scan.head.charset = big_endian ? "utf-16be" : "utf-16le";
        decoded = Utf16BytesToUtf8(start.substr(2), big_endian, whole_file);
        input = decoded;
    } else if (!whole_file && IsCutOffMark(start)) {
        return scan;
    }
    HeadBuilder builder(input, whole_file, meta_names, dates, scan.head);
    scan.complete = builder.Read() || whole_file;
    return scan;
}

}  // namespace velmora::page
