#include "run/page_search.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "text/ascii.h"
#include "walk/walker.h"

namespace velmora {
namespace {

constexpr std::size_t kCommonPageExtensionCount = std::size(kCommonPageExtensions);

// Which of kCommonPageExtensions follows the last dot of `name` (ASCII case ignored), or
// kCommonPageExtensionCount for none. Called for every file that is not a page, so an extension
// of another length is settled without a comparison.
std::size_t CommonPageExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return kCommonPageExtensionCount;
    const std::string_view extension = name.substr(dot + 1);
    constexpr std::size_t kLongest = 5;
    if (extension.size() < 3 || extension.size() > kLongest) return kCommonPageExtensionCount;
    std::array<char, kLongest> lower{};
    for (std::size_t i = 0; i < extension.size(); ++i) lower[i] = LowerAsciiChar(extension[i]);
    const std::string_view lowered(lower.data(), extension.size());
    for (std::size_t i = 0; i < kCommonPageExtensionCount; ++i) {
        if (kCommonPageExtensions[i] == lowered) return i;
    }
    return kCommonPageExtensionCount;
}

// The page as the sink sees it: the walk's entry.
class Page final : public FoundPage {
  public:
    explicit Page(const WalkEntry& entry) : entry_(entry) {}
    const std::string& path() const override { return entry_.path(); }
    std::optional<std::int64_t> ModificationTime() const override {
        return entry_.ModificationTime();
    }
    std::shared_ptr<const platform::KeptFolder> Folder() const override { return entry_.Folder(); }

  private:
    const WalkEntry& entry_;
};

// Sorts the walk's entries into pages, excluded pages and unreadable folders by name first.
class PageVisitor final : public WalkVisitor {
  public:
    PageVisitor(const PageExtensions& extensions, const ExclusionList& patterns,
                const FoundPageSink& sink, const PendingEvents& pending_events,
                WalkProgress& progress)
        : extensions_(extensions),
          patterns_(patterns),
          sink_(sink),
          pending_events_(pending_events),
          progress_(progress) {}

    WalkAction Visit(const WalkEntry& entry) override {
        if (entry.error()) {
            // A folder left out by the patterns is only looked into for its pages.
            if (!entry.apart()) Unreadable(entry.path(), entry.error());
            return WalkAction::kContinue;
        }
        stop_ = platform::PendingStopRequest();
        if (stop_ != platform::StopRequest::kNone) return WalkAction::kStop;
        const WalkAction action = Judge(entry);
        if (pending_events_) pending_events_();
        return action;
    }

    void FolderEntered() override { ++progress_.folders_read; }

    bool Ignores(std::string_view name, platform::EntryType type) const override {
        // Excluded folders are walked too, apart, for the pages they leave out.
        if (JudgeName(name, patterns_) == NameVerdict::kHidden) return true;
        // Files of the other page extensions are visited too, to be counted for the hint.
        return type == platform::EntryType::kOther ||
               (type == platform::EntryType::kFile && !extensions_.Matches(name) &&
                CommonPageExtension(name) == kCommonPageExtensionCount);
    }

    SearchStats& TakeStats() {
        if (!page_seen_ && stats_.pages_excluded == 0) {
            for (std::size_t i = 0; i < kCommonPageExtensionCount; ++i) {
                if (other_page_files_[i] == 0) continue;
                stats_.other_page_files.push_back(
                    {std::string(kCommonPageExtensions[i]), other_page_files_[i]});
            }
        }
        return stats_;
    }
    platform::StopRequest stop() const { return stop_; }

  private:
    WalkAction Judge(const WalkEntry& entry) {
        // The name decides first: most entries are settled without asking the file system.
        const NameVerdict verdict = JudgeName(entry.name(), patterns_);
        if (verdict == NameVerdict::kHidden) return WalkAction::kPrune;
        const bool excluded = verdict == NameVerdict::kExcluded || entry.apart();
        switch (entry.kind()) {
            case EntryKind::kFile:
            case EntryKind::kLinkToFile:
                if (extensions_.Matches(entry.name())) {
                    if (excluded) {
                        Excluded(entry.path());
                    } else {
                        page_seen_ = true;
                        ++progress_.pages_found;
                        sink_(Page(entry));
                    }
                } else if (!excluded && !page_seen_) {
                    CountOtherPage(entry.name());
                }
                return WalkAction::kContinue;
            case EntryKind::kFolder:
            case EntryKind::kLinkToFolder:
                // A walk apart never follows links: excluding a link is how a site keeps a
                // large tree it links to out of the walk.
                return excluded ? WalkAction::kContinueApart : WalkAction::kContinue;
            case EntryKind::kOther:
                break;
        }
        return WalkAction::kContinue;
    }

    void CountOtherPage(std::string_view name) {
        const std::size_t extension = CommonPageExtension(name);
        if (extension < kCommonPageExtensionCount) ++other_page_files_[extension];
    }

    void Excluded(const std::string& path) {
        ++stats_.pages_excluded;
        if (stats_.excluded.size() < kNamedExcludedPages) stats_.excluded.push_back(path);
    }

    void Unreadable(const std::string& path, const std::error_code& reason) {
        ++stats_.folders_unreadable;
        if (stats_.unreadable.size() < kNamedUnreadableFolders) {
            stats_.unreadable.push_back({path, reason.message()});
        }
    }

    const PageExtensions& extensions_;
    const ExclusionList& patterns_;
    const FoundPageSink& sink_;
    const PendingEvents& pending_events_;
    WalkProgress& progress_;
    SearchStats stats_;
    bool page_seen_ = false;  // a page was handed to the sink: no hint is wanted
    std::array<long long, kCommonPageExtensionCount> other_page_files_{};
    platform::StopRequest stop_ = platform::StopRequest::kNone;
};

}  // namespace

SearchStats FindPageFiles(const platform::Directory& root, const std::string& folder,
                          const PageExtensions& extensions, const ExclusionList& patterns,
                          const FoundPageSink& sink, const PendingEvents& pending_events,
                          WalkProgress* progress) {
    WalkProgress own_progress;
    PageVisitor visitor(extensions, patterns, sink, pending_events,
                        progress != nullptr ? *progress : own_progress);
    if (!Walk(root, folder, visitor)) throw RunInterrupted(visitor.stop());
    // A stop asked for while the last entries were handled counts too.
    ThrowIfStopRequested();
    return std::move(visitor.TakeStats());
}

}  // namespace velmora
