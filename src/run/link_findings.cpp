#include "run/link_findings.h"

#include <algorithm>
#include <utility>

#include "text/text.h"

namespace velmora {

std::string_view PageListingName(PageListing listing) {
    switch (listing) {
        case PageListing::kListed:
            return "listed";
        case PageListing::kExcluded:
            return "excluded";
        case PageListing::kNoindex:
            return "noindex";
        case PageListing::kCanonical:
            return "canonical";
        case PageListing::kRefresh:
            return "refresh";
        case PageListing::kRobotsTxt:
            return "robots_txt";
        case PageListing::kErrorPage:
            return "error_page";
    }
    return "listed";
}

std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::kBrokenLink:
            return "broken_link";
        case FindingKind::kBrokenFragment:
            return "broken_fragment";
        case FindingKind::kOrphan:
            return "orphan";
        case FindingKind::kLinkedNotListed:
            return "linked_not_listed";
    }
    return "broken_link";
}

LinkFindings::LinkFindings(std::vector<std::string> root_candidates)
    : root_candidates_(std::move(root_candidates)) {}

void LinkFindings::AddPage(std::string_view path, PageListing listing) {
    ClosePage();
    const std::uint32_t id = paths_.Intern(path);
    if (id >= listing_.size()) {
        listing_.resize(id + 1, kNotAPage);
        first_link_.resize(id + 1, kNone);
    }
    if (listing_[id] == kNotAPage) {
        walk_.push_back(id);
        ++summary_.pages;
    }
    listing_[id] = static_cast<std::uint8_t>(listing);
    current_ = id;
}

LinkFindings::Record LinkFindings::MakeRecord(const FoundLink& link, std::uint32_t target,
                                              bool with_fragment) {
    Record record;
    record.from = current_;
    record.target = target;
    record.href = texts_.Intern(link.href);
    record.url = texts_.Intern(link.url);
    if (with_fragment && link.fragment) record.fragment = texts_.Intern(*link.fragment);
    record.line = link.line;
    record.element = link.element;
    record.attribute = link.attribute;
    return record;
}

void LinkFindings::NoteLinked(std::uint32_t target, const FoundLink& link) {
    if (target == current_ || first_link_[target] != kNone) return;
    if (listing_[target] == static_cast<std::uint8_t>(PageListing::kListed)) {
        // The usual case: a listed page is no finding, whoever links to it.
        first_link_[target] = kLinkedKnown;
        return;
    }
    first_link_[target] = static_cast<std::uint32_t>(first_links_.size());
    first_links_.push_back(MakeRecord(link, target, false));
}

void LinkFindings::AddLink(const FoundLink& link) {
    if (current_ == kNone) return;
    ++summary_.links;
    switch (link.target) {
        case LinkTargetKind::kExternal:
            ++summary_.external_links;
            return;
        case LinkTargetKind::kNoFile:
            broken_links_.push_back(MakeRecord(link, texts_.Intern(link.file), true));
            ++summary_.broken_links.count;
            return;
        case LinkTargetKind::kFile:
            break;
    }
    const bool checked_fragment =
        link.fragment && !link.fragment->empty() && !EqualsIgnoreAsciiCase(*link.fragment, "top");
    if (!link.page_file) {
        // An image, a style sheet, a PDF: no page of the graph, and no ids read from it.
        if (checked_fragment) ++summary_.fragments_unchecked;
        return;
    }
    const std::uint32_t target = paths_.Intern(link.file);
    if (target >= listing_.size()) {
        listing_.resize(target + 1, kNotAPage);
        first_link_.resize(target + 1, kNone);
    }
    NoteLinked(target, link);
    // "#" and "#top" lead to the page's top, which every page has.
    if (!checked_fragment) return;
    Record record = MakeRecord(link, target, true);
    if (target == current_) {
        own_fragments_.push_back(record);
    } else if (listing_[target] == kNotAPage) {
        waiting_[target].push_back(record);
    } else {
        recheck_.push_back(record);
    }
}

void LinkFindings::AddAnchors(const std::vector<std::string>& anchors) {
    if (current_ == kNone) return;
    anchors_.insert(anchors_.end(), anchors.begin(), anchors.end());
}

bool LinkFindings::Defines(const std::vector<std::string>& sorted,
                           std::string_view fragment) const {
    return std::binary_search(sorted.begin(), sorted.end(), fragment,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

void LinkFindings::CheckFragment(const Record& record,
                                 const std::vector<std::string>& sorted_anchors) {
    if (Defines(sorted_anchors, texts_[record.fragment])) return;
    broken_fragments_.push_back(record);
    ++summary_.broken_fragments.count;
}

void LinkFindings::ClosePage() {
    if (current_ == kNone) return;
    std::sort(anchors_.begin(), anchors_.end());
    for (const Record& record : own_fragments_) CheckFragment(record, anchors_);
    if (const auto waiting = waiting_.find(current_); waiting != waiting_.end()) {
        for (const Record& record : waiting->second) CheckFragment(record, anchors_);
        waiting_.erase(waiting);
    }
    own_fragments_.clear();
    anchors_.clear();
    current_ = kNone;
}

std::uint32_t LinkFindings::RootPage() const {
    for (const std::string& candidate : root_candidates_) {
        const std::optional<std::uint32_t> id = paths_.Find(candidate);
        if (id && listing_[*id] != kNotAPage) return *id;
    }
    return kNone;
}

LinkSummary LinkFindings::Finish(const AnchorsOf& anchors_of) {
    ClosePage();
    // Links that wait for a file never added as a page: an image, a file that is not a page, a
    // page the run did not read.
    for (const auto& [target, records] : waiting_) {
        summary_.fragments_unchecked += static_cast<long long>(records.size());
    }
    waiting_.clear();
    std::stable_sort(recheck_.begin(), recheck_.end(),
                     [](const Record& a, const Record& b) { return a.target < b.target; });
    for (std::size_t at = 0; at < recheck_.size();) {
        std::size_t end = at;
        while (end < recheck_.size() && recheck_[end].target == recheck_[at].target) ++end;
        std::optional<std::vector<std::string>> anchors =
            anchors_of ? anchors_of(paths_[recheck_[at].target]) : std::nullopt;
        if (!anchors) {
            summary_.fragments_unchecked += static_cast<long long>(end - at);
        } else {
            std::sort(anchors->begin(), anchors->end());
            for (std::size_t i = at; i < end; ++i) CheckFragment(recheck_[i], *anchors);
        }
        at = end;
    }
    std::vector<Record>().swap(recheck_);
    // Fragments were checked as their targets came: back into the order of the pages that link.
    std::vector<std::uint32_t> position(paths_.size(), 0);
    for (std::size_t i = 0; i < walk_.size(); ++i)
        position[walk_[i]] = static_cast<std::uint32_t>(i);
    std::stable_sort(
        broken_fragments_.begin(), broken_fragments_.end(), [&](const Record& a, const Record& b) {
            return std::pair(position[a.from], a.line) < std::pair(position[b.from], b.line);
        });
    const std::uint32_t root = RootPage();
    for (const std::uint32_t page : walk_) {
        const auto listing = static_cast<PageListing>(listing_[page]);
        if (listing == PageListing::kListed) {
            if (first_link_[page] == kNone && page != root) orphans_.push_back(page);
        } else if (first_link_[page] != kNone) {
            not_listed_.push_back(page);
        }
    }
    summary_.orphans.count = static_cast<long long>(orphans_.size());
    summary_.linked_not_listed.count = static_cast<long long>(not_listed_.size());
    for (std::size_t i = 0; i < std::min(kNamedFindings, broken_links_.size()); ++i) {
        summary_.broken_links.first.push_back(Describe(FindingKind::kBrokenLink, broken_links_[i]));
    }
    for (std::size_t i = 0; i < std::min(kNamedFindings, broken_fragments_.size()); ++i) {
        summary_.broken_fragments.first.push_back(
            Describe(FindingKind::kBrokenFragment, broken_fragments_[i]));
    }
    for (std::size_t i = 0; i < std::min(kNamedFindings, orphans_.size()); ++i) {
        summary_.orphans.first.push_back(DescribePage(FindingKind::kOrphan, orphans_[i]));
    }
    for (std::size_t i = 0; i < std::min(kNamedFindings, not_listed_.size()); ++i) {
        summary_.linked_not_listed.first.push_back(
            DescribePage(FindingKind::kLinkedNotListed, not_listed_[i]));
    }
    return summary_;
}

LinkFinding LinkFindings::Describe(FindingKind kind, const Record& record) const {
    LinkFinding finding;
    finding.kind = kind;
    finding.page = paths_[record.from];
    finding.element = record.element;
    finding.attribute = record.attribute;
    finding.href = texts_[record.href];
    finding.url = texts_[record.url];
    if (record.fragment != kNone) finding.fragment = std::string(texts_[record.fragment]);
    finding.line = record.line;
    finding.target =
        kind == FindingKind::kBrokenLink ? texts_[record.target] : paths_[record.target];
    return finding;
}

LinkFinding LinkFindings::DescribePage(FindingKind kind, std::uint32_t page) const {
    LinkFinding finding;
    finding.kind = kind;
    finding.reason = static_cast<PageListing>(listing_[page]);
    const std::uint32_t first = first_link_[page];
    if (kind == FindingKind::kOrphan || first >= first_links_.size()) {
        finding.page = paths_[page];
        if (kind != FindingKind::kOrphan) finding.target = paths_[page];
        return finding;
    }
    finding = Describe(kind, first_links_[first]);
    finding.reason = static_cast<PageListing>(listing_[page]);
    return finding;
}

void LinkFindings::Visit(const std::function<void(const LinkFinding&)>& visit) const {
    for (const Record& record : broken_links_) visit(Describe(FindingKind::kBrokenLink, record));
    for (const Record& record : broken_fragments_) {
        visit(Describe(FindingKind::kBrokenFragment, record));
    }
    for (const std::uint32_t page : orphans_) visit(DescribePage(FindingKind::kOrphan, page));
    for (const std::uint32_t page : not_listed_) {
        visit(DescribePage(FindingKind::kLinkedNotListed, page));
    }
}

std::size_t LinkFindings::bytes() const {
    std::size_t waiting = 0;
    for (const auto& [target, records] : waiting_) {
        waiting += sizeof(target) + 2 * sizeof(void*) + records.capacity() * sizeof(Record);
    }
    return paths_.bytes() + texts_.bytes() + listing_.capacity() +
           first_link_.capacity() * sizeof(std::uint32_t) +
           (first_links_.capacity() + own_fragments_.capacity() + recheck_.capacity() +
            broken_links_.capacity() + broken_fragments_.capacity()) *
               sizeof(Record) +
           walk_.capacity() * sizeof(std::uint32_t) + waiting;
}

}  // namespace velmora
