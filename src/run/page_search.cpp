#include "run/page_search.h"

#include <string>
#include <system_error>

#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "walk/walker.h"

namespace velmora {
namespace {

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
        return type == platform::EntryType::kOther ||
               (type == platform::EntryType::kFile && !extensions_.Matches(name));
    }

    SearchStats& stats() { return stats_; }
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
                        ++progress_.pages_found;
                        sink_(Page(entry));
                    }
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
    return std::move(visitor.stats());
}

}  // namespace velmora
