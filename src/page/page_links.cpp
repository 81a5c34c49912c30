#include "page/page_links.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "page/html_tokenizer.h"
#include "page/page_head.h"
#include "page/page_value_text.h"
#include "page/tag_names.h"
#include "platform/utf16.h"
#include "text/ascii.h"

namespace velmora::page {
namespace {

// The elements the reading tells apart; every other name is kOther.
enum class Tag : std::uint8_t {
    kOther,
    kA,
    kArea,
    kLink,
    kImg,
    kSource,
    kScript,
    kIframe,
    kVideo,
    kAudio,
    kObject,
    kForm,
    kMeta,
    kBase,
    kHtml,
    kBody,
    kTitle,
    kTextarea,
    kStyle,
    kXmp,
    kNoembed,
    kNoframes,
    kPlaintext,
    kTemplate,
    kSvg,
    kMath,
    kForeignObject,
    kDesc,
    kMathText,  // mi, mo, mn, ms, mtext
    kBr,
    kP,
};

using TagName = page::TagName<Tag>;

// By the length of their names, so that a name is compared with few of them.
constexpr TagName kOneLetter[] = {{"a", Tag::kA}, {"p", Tag::kP}};
constexpr TagName kTwoLetters[] = {{"br", Tag::kBr},
                                   {"mi", Tag::kMathText},
                                   {"mo", Tag::kMathText},
                                   {"mn", Tag::kMathText},
                                   {"ms", Tag::kMathText}};
constexpr TagName kThreeLetters[] = {{"img", Tag::kImg}, {"svg", Tag::kSvg}, {"xmp", Tag::kXmp}};
constexpr TagName kFourLetters[] = {
    {"link", Tag::kLink}, {"meta", Tag::kMeta}, {"area", Tag::kArea},
    {"form", Tag::kForm}, {"base", Tag::kBase}, {"html", Tag::kHtml},
    {"body", Tag::kBody}, {"math", Tag::kMath}, {"desc", Tag::kDesc}};
constexpr TagName kFiveLetters[] = {{"video", Tag::kVideo}, {"audio", Tag::kAudio},
                                    {"title", Tag::kTitle}, {"style", Tag::kStyle},
                                    {"image", Tag::kImg},   {"mtext", Tag::kMathText}};
constexpr TagName kSixLetters[] = {{"script", Tag::kScript},
                                   {"source", Tag::kSource},
                                   {"iframe", Tag::kIframe},
                                   {"object", Tag::kObject}};
constexpr TagName kSevenLetters[] = {{"noembed", Tag::kNoembed}};
constexpr TagName kEightLetters[] = {
    {"template", Tag::kTemplate}, {"textarea", Tag::kTextarea}, {"noframes", Tag::kNoframes}};
constexpr TagName kNineLetters[] = {{"plaintext", Tag::kPlaintext}};
constexpr TagName kThirteenLetters[] = {{"foreignobject", Tag::kForeignObject}};
constexpr std::span<const TagName> kTagNamesByLength[] = {
    {},          {kOneLetter},    kTwoLetters,   kThreeLetters, kFourLetters, kFiveLetters,
    kSixLetters, kSevenLetters,   kEightLetters, kNineLetters,  {},           {},
    {},          kThirteenLetters};

// Every tag comes here.
Tag TagOf(std::string_view name) { return TagOfName(name, kTagNamesByLength, Tag::kOther); }

const RawAttribute* FindAttribute(const HtmlToken& token, std::string_view lower) {
    for (const RawAttribute& attribute : *token.attributes) {
        if (NameIs(attribute.name, lower)) return &attribute;
    }
    return nullptr;
}

// Lines as the input stream counts them: LF, CR LF and a lone CR each end one. Asked for
// positions that only grow, so the page is counted once.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}

    std::uint32_t LineAt(std::size_t pos) {
        const std::string_view part = text_.substr(counted_, pos - counted_);
        line_ += static_cast<std::uint32_t>(std::count(part.begin(), part.end(), '\n'));
        for (std::size_t cr = part.find('\r'); cr != part.npos; cr = part.find('\r', cr + 1)) {
            const std::size_t at = counted_ + cr;
            if (at + 1 >= text_.size() || text_[at + 1] != '\n') ++line_;
        }
        counted_ = pos;
        return line_;
    }

  private:
    std::string_view text_;
    std::size_t counted_ = 0;
    std::uint32_t line_ = 1;
};

// The elements that change how later tags are read: templates (whose content is no part of
// the page), SVG and MathML islands, and the places in them where HTML comes back.
enum class Frame : std::uint8_t { kTemplate, kSvg, kMath, kIntegration };

class LinkReader {
  public:
    LinkReader(std::string_view input, std::string_view charset, bool utf8)
        : tokenizer_(input, true), input_(input), lines_(input), text_(input, charset, utf8) {}

    PageLinks Read() {
        for (HtmlToken token = tokenizer_.Next(); token.kind != TokenKind::kEnd;
             token = tokenizer_.Next()) {
            if (token.kind == TokenKind::kStartTag) {
                TakeStartTag(token);
            } else if (token.kind == TokenKind::kEndTag) {
                TakeEndTag(TagOf(token.name));
            }
            tokenizer_.SetForeign(InForeign());
        }
        return std::move(links_);
    }

  private:
    bool InForeign() const {
        return !frames_.empty() &&
               (frames_.back() == Frame::kSvg || frames_.back() == Frame::kMath);
    }
    bool InTemplate() const { return templates_ > 0; }

    void TakeStartTag(const HtmlToken& token) {
        const Tag tag = TagOf(token.name);
        if (InForeign()) {
            if (!LeavesForeignContent(token.name)) {
                TakeForeignStartTag(tag, token);
                return;
            }
            while (InForeign()) frames_.pop_back();
        }
        TakeHtmlStartTag(tag, token);
    }

    void TakeForeignStartTag(Tag tag, const HtmlToken& token) {
        if (!InTemplate()) TakeId(token);
        if (token.self_closing) return;
        const bool svg = frames_.back() == Frame::kSvg;
        if (tag == Tag::kSvg || tag == Tag::kMath) {
            frames_.push_back(tag == Tag::kSvg ? Frame::kSvg : Frame::kMath);
        } else if (svg ? (tag == Tag::kForeignObject || tag == Tag::kDesc || tag == Tag::kTitle)
                       : tag == Tag::kMathText) {
            frames_.push_back(Frame::kIntegration);
            integration_tags_.push_back(tag);
        }
    }

    void TakeHtmlStartTag(Tag tag, const HtmlToken& token) {
        if (!InTemplate()) {
            TakeIds(tag, token);
            TakeLinks(tag, token);
        }
        switch (tag) {
            case Tag::kTitle:
            case Tag::kTextarea:
                tokenizer_.SwitchTo(TextState::kRcdata, token.name);
                break;
            case Tag::kStyle:
            case Tag::kXmp:
            case Tag::kIframe:
            case Tag::kNoembed:
            case Tag::kNoframes:
                tokenizer_.SwitchTo(TextState::kRawtext, token.name);
                break;
            case Tag::kScript:
                tokenizer_.SwitchTo(TextState::kScriptData, token.name);
                break;
            case Tag::kPlaintext:
                tokenizer_.SwitchTo(TextState::kPlaintext, token.name);
                break;
            case Tag::kTemplate:
                frames_.push_back(Frame::kTemplate);
                ++templates_;
                break;
            case Tag::kSvg:
            case Tag::kMath:
                if (!token.self_closing) {
                    frames_.push_back(tag == Tag::kSvg ? Frame::kSvg : Frame::kMath);
                }
                break;
            default:
                break;
        }
    }

    void TakeEndTag(Tag tag) {
        if (tag == Tag::kTemplate && InTemplate()) {
            // Whatever the template holds ends with it.
            while (frames_.back() != Frame::kTemplate) PopFrame();
            PopFrame();
        } else if (InForeign()) {
            if (tag == Tag::kSvg || tag == Tag::kMath) {
                frames_.pop_back();
            } else if (tag == Tag::kBr || tag == Tag::kP) {
                while (InForeign()) frames_.pop_back();
            }
        } else if (!frames_.empty() && frames_.back() == Frame::kIntegration &&
                   integration_tags_.back() == tag) {
            PopFrame();
        } else if (tag == Tag::kForm && !InTemplate()) {
            form_open_ = false;
        }
    }

    void PopFrame() {
        if (frames_.back() == Frame::kTemplate) --templates_;
        if (frames_.back() == Frame::kIntegration) integration_tags_.pop_back();
        frames_.pop_back();
    }

    std::uint32_t LineOf(const HtmlToken& token) {
        const auto lt = static_cast<std::size_t>(token.name.data() - input_.data()) - 1;
        return lines_.LineAt(lt);
    }

    void TakeId(const HtmlToken& token) {
        if (const RawAttribute* id = FindAttribute(token, "id"); id && !id->value.empty()) {
            links_.anchors.push_back(text_(id->value));
        }
    }

    // A second <html> or <body> only adds the attributes the element lacks.
    void TakeIds(Tag tag, const HtmlToken& token) {
        if (tag == Tag::kHtml || tag == Tag::kBody) {
            bool& seen = tag == Tag::kHtml ? html_id_seen_ : body_id_seen_;
            if (seen) return;
            seen = FindAttribute(token, "id") != nullptr;
        }
        if (tag == Tag::kForm && form_open_) return;  // dropped by the parser
        TakeId(token);
        if (tag != Tag::kA) return;
        if (const RawAttribute* name = FindAttribute(token, "name"); name && !name->value.empty()) {
            links_.anchors.push_back(text_(name->value));
        }
    }

    void Add(const HtmlToken& token, LinkElement element, LinkAttribute attribute,
             std::string url) {
        PageLink& link = links_.links.emplace_back();
        link.element = element;
        link.attribute = attribute;
        link.url = std::move(url);
        link.line = LineOf(token);
    }

    // The attribute `name`'s value as a link, when the tag has one.
    void AddAttribute(const HtmlToken& token, LinkElement element, LinkAttribute attribute,
                      std::string_view name) {
        if (const RawAttribute* raw = FindAttribute(token, name)) {
            Add(token, element, attribute, text_(raw->value));
        }
    }

    void AddSrcAndSrcset(const HtmlToken& token, LinkElement element) {
        AddAttribute(token, element, LinkAttribute::kSrc, "src");
        const RawAttribute* raw = FindAttribute(token, "srcset");
        if (!raw) return;
        const std::string srcset = text_(raw->value);
        for (const std::string_view url : SrcsetUrls(srcset)) {
            Add(token, element, LinkAttribute::kSrcset, std::string(url));
        }
    }

    void TakeLinks(Tag tag, const HtmlToken& token) {
        switch (tag) {
            case Tag::kA:
                return AddAttribute(token, LinkElement::kA, LinkAttribute::kHref, "href");
            case Tag::kArea:
                return AddAttribute(token, LinkElement::kArea, LinkAttribute::kHref, "href");
            case Tag::kLink:
                return TakeLink(token);
            case Tag::kImg:
                return AddSrcAndSrcset(token, LinkElement::kImg);
            case Tag::kSource:
                return AddSrcAndSrcset(token, LinkElement::kSource);
            case Tag::kScript:
                return AddAttribute(token, LinkElement::kScript, LinkAttribute::kSrc, "src");
            case Tag::kIframe:
                return AddAttribute(token, LinkElement::kIframe, LinkAttribute::kSrc, "src");
            case Tag::kVideo:
                AddAttribute(token, LinkElement::kVideo, LinkAttribute::kPoster, "poster");
                return AddAttribute(token, LinkElement::kVideo, LinkAttribute::kSrc, "src");
            case Tag::kAudio:
                return AddAttribute(token, LinkElement::kAudio, LinkAttribute::kSrc, "src");
            case Tag::kObject:
                return AddAttribute(token, LinkElement::kObject, LinkAttribute::kData, "data");
            case Tag::kForm:
                if (form_open_) return;
                form_open_ = true;
                return AddAttribute(token, LinkElement::kForm, LinkAttribute::kAction, "action");
            case Tag::kMeta:
                return TakeRefresh(token);
            case Tag::kBase:
                if (links_.base_href) return;
                if (const RawAttribute* href = FindAttribute(token, "href")) {
                    links_.base_href = text_(href->value);
                }
                return;
            default:
                return;
        }
    }

    void TakeLink(const HtmlToken& token) {
        const RawAttribute* href = FindAttribute(token, "href");
        if (!href) return;
        const RawAttribute* rel = FindAttribute(token, "rel");
        Add(token, LinkElement::kLink, LinkAttribute::kHref, text_(href->value));
        if (rel) links_.links.back().rel = text_(rel->value);
    }

    void TakeRefresh(const HtmlToken& token) {
        if (refreshed_) return;
        const RawAttribute* http_equiv = FindAttribute(token, "http-equiv");
        if (!http_equiv || !NameIs(text_(http_equiv->value), "refresh")) return;
        const RawAttribute* content = FindAttribute(token, "content");
        if (!content) return;
        const std::string text = text_(content->value);
        const std::optional<std::string_view> url = RefreshUrl(text);
        if (!url) return;
        refreshed_ = true;
        Add(token, LinkElement::kMeta, LinkAttribute::kContent, std::string(*url));
    }

    HtmlTokenizer tokenizer_;
    std::string_view input_;
    LineCounter lines_;
    PageValueText text_;
    PageLinks links_;
    std::vector<Frame> frames_;
    std::vector<Tag> integration_tags_;  // the tag that ends each kIntegration frame
    int templates_ = 0;
    bool form_open_ = false;  // the parser's form element pointer is set
    bool refreshed_ = false;  // a refresh was taken: the browser performs only the first
    bool html_id_seen_ = false;
    bool body_id_seen_ = false;
};

}  // namespace

PageLinks ReadPageLinks(std::string_view page, std::string_view charset) {
    if (page.starts_with("\xFF\xFE") || page.starts_with("\xFE\xFF")) {
        const bool big_endian = page[0] == '\xFE';
        std::u16string units = Utf16UnitsFromBytes(page.substr(2), big_endian);
        if (page.size() % 2 != 0) units.push_back(u'\xFFFD');
        const std::string text = Utf16ToUtf8(units);
        return LinkReader(text, "", true).Read();
    }
    const bool utf8_mark = page.starts_with("\xEF\xBB\xBF");
    if (utf8_mark) page.remove_prefix(3);
    return LinkReader(page, charset, utf8_mark).Read();
}

PageLinks ReadPageLinks(std::string_view page) {
    return ReadPageLinks(page, ReadPageHead(page, true, MetaNames::kRobots).head.charset);
}

}  // namespace velmora::page
