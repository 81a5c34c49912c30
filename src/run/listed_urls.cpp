#include "run/listed_urls.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/paths.h"

namespace velmora {
namespace {

// Pages named in the result for a URL already listed; the rest are counted.
constexpr std::size_t kMostRepeatsNamed = 10;

constexpr std::size_t kFirstSlots = 256;

// URLs of the folders on one path differ near their end, so the end is hashed: hashing the
// whole URL cost more than the rest of the check.
constexpr std::size_t kHashedEnd = 24;

std::uint64_t HashOfEnd(std::string_view url) {
    return std::hash<std::string_view>{}(url.substr(url.size() - std::min(url.size(), kHashedEnd)));
}

}  // namespace

ListedUrls::ListedUrls(std::string folder)
    : folder_(std::move(folder)), slots_(kFirstSlots, kFreeSlot) {}

bool ListedUrls::Claim(std::string_view url, std::string_view page, UrlKind kind) {
    EnterFolderOf(page);
    const std::uint64_t hash = HashOfEnd(url);
    if (const PageUrl* first = FindPageUrl(url, hash)) {
        Repeat(url, PageOf(*first), page);
        return false;
    }
    if (kind == UrlKind::kPage) {
        if (!folder_urls_.empty()) {
            if (const auto found = folder_urls_.find(std::string(url));
                found != folder_urls_.end()) {
                Repeat(url, found->second, page);
                return false;
            }
        }
        AddPageUrl(url, page, hash);
        return true;
    }
    const auto [first, added] = folder_urls_.try_emplace(std::string(url), page);
    if (!added) Repeat(url, first->second, page);
    return added;
}

void ListedUrls::EnterFolderOf(std::string_view page) {
    if (!open_folders_.empty() && IsInFolder(page, open_folders_.back().path)) return;
    const std::string_view folder = platform::SplitLastName(page).folder;
    while (!open_folders_.empty() && !folder.starts_with(open_folders_.back().path)) {
        LeaveTopFolder();
    }
    open_folders_.push_back({std::string(folder), page_urls_.size(), arena_.size()});
}

// Whether `page` lies directly in `folder`: most pages come from the previous page's folder.
bool ListedUrls::IsInFolder(std::string_view page, std::string_view folder) {
    if (!page.starts_with(folder)) return false;
    page.remove_prefix(folder.size());
    return std::none_of(page.begin(), page.end(), platform::IsPathSeparator);
}

void ListedUrls::LeaveTopFolder() {
    const OpenFolder& top = open_folders_.back();
    for (std::size_t index = page_urls_.size(); index > top.first_url; --index) {
        RemoveFromSlots(static_cast<std::uint32_t>(index - 1));
    }
    page_urls_.resize(top.first_url);
    arena_.resize(top.arena_size);
    open_folders_.pop_back();
}

const ListedUrls::PageUrl* ListedUrls::FindPageUrl(std::string_view url, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i] != kFreeSlot; i = (i + 1) & mask) {
        const PageUrl& entry = page_urls_[slots_[i]];
        if (entry.hash == hash && UrlOf(entry) == url) return &entry;
    }
    return nullptr;
}

void ListedUrls::AddPageUrl(std::string_view url, std::string_view page, std::uint64_t hash) {
    page_urls_.push_back({hash, arena_.size(), url.size(), page.size()});
    arena_.append(url);
    arena_.append(page);
    if (2 * page_urls_.size() > slots_.size()) {
        slots_.assign(slots_.size() * 2, kFreeSlot);
        for (std::size_t index = 0; index < page_urls_.size(); ++index) {
            PutInSlot(static_cast<std::uint32_t>(index));
        }
    } else {
        PutInSlot(static_cast<std::uint32_t>(page_urls_.size() - 1));
    }
}

void ListedUrls::PutInSlot(std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = page_urls_[index].hash & mask;
    while (slots_[i] != kFreeSlot) i = (i + 1) & mask;
    slots_[i] = index;
}

// Linear probing without tombstones: the entries after the freed slot that could live there
// move back, so that every search still finds its entry before a free slot.
void ListedUrls::RemoveFromSlots(std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = page_urls_[index].hash & mask;
    while (slots_[hole] != index) hole = (hole + 1) & mask;
    slots_[hole] = kFreeSlot;
    for (std::size_t next = (hole + 1) & mask; slots_[next] != kFreeSlot;
         next = (next + 1) & mask) {
        const std::size_t home = page_urls_[slots_[next]].hash & mask;
        // Moving is right when the hole lies on the way from the entry's home to its slot.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            slots_[next] = kFreeSlot;
            hole = next;
        }
    }
}

std::string_view ListedUrls::UrlOf(const PageUrl& entry) const {
    return std::string_view(arena_).substr(entry.offset, entry.url_size);
}

std::string_view ListedUrls::PageOf(const PageUrl& entry) const {
    return std::string_view(arena_).substr(entry.offset + entry.url_size, entry.page_size);
}

void ListedUrls::Repeat(std::string_view url, std::string_view first, std::string_view page) {
    if (repeated_.size() < kMostRepeatsNamed) {
        repeated_.push_back(
            {std::string(url), folder_ + std::string(first), folder_ + std::string(page)});
    }
    ++left_out_;
}

FolderNamesakes::FolderNamesakes(std::string folder) : folder_(std::move(folder)) {
    open_.emplace_back();
}

void FolderNamesakes::Add(std::string_view page, std::size_t stem_size) {
    const platform::PathParts parts = platform::SplitLastName(page);
    EnterFolder(parts.folder);
    if (stem_size == 0) return;
    const std::string_view stem = parts.name.substr(0, stem_size);
    const OpenFolder& top = open_.back();
    if (!top.entered.empty() && top.entered.contains(stem)) {
        Found(top.path, parts.name);
        return;
    }
    // Recorded without an allocation of its own: most pages never meet a namesake folder.
    stems_.push_back(
        {std::hash<std::string_view>{}(stem), names_.size(), stem.size(), parts.name.size()});
    names_.append(parts.name);
}

// Makes `folder` the top of the path, noting each folder entered in its parent.
void FolderNamesakes::EnterFolder(std::string_view folder) {
    while (!folder.starts_with(open_.back().path)) LeaveTopFolder();
    while (open_.back().path.size() < folder.size()) {
        OpenFolder& parent = open_.back();
        std::size_t end = parent.path.size();
        while (!platform::IsPathSeparator(folder[end])) ++end;
        const std::string_view name = folder.substr(parent.path.size(), end - parent.path.size());
        const std::uint64_t hash = std::hash<std::string_view>{}(name);
        for (std::size_t index = parent.first_stem; index < stems_.size(); ++index) {
            const Stem& stem = stems_[index];
            const std::string_view page_name(names_.data() + stem.offset, stem.name_size);
            if (stem.hash == hash && page_name.substr(0, stem.stem_size) == name) {
                Found(parent.path, page_name);
            }
        }
        parent.entered.emplace(name);
        open_.push_back({std::string(folder.substr(0, end + 1)), stems_.size(), names_.size(), {}});
    }
}

void FolderNamesakes::LeaveTopFolder() {
    stems_.resize(open_.back().first_stem);
    names_.resize(open_.back().names_size);
    open_.pop_back();
}

void FolderNamesakes::Found(std::string_view folder, std::string_view name) {
    ++count_;
    if (named_.size() < kMostNamed) {
        named_.push_back(folder_ + std::string(folder) + std::string(name));
    }
}

}  // namespace velmora
