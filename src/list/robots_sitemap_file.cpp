// robots.txt of the site folder read, checked and replaced: only a regular file of the folder,
// never through a link, never with wider access than it had, never losing another's edit.

#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "list/atomic_file.h"
#include "list/robots_sitemap.h"
#include "platform/new_file.h"
#include "platform/stop_request.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora {
namespace {

// Another run holds robots.txt of the folder only while it edits it (milliseconds); a lock
// still held after this long belongs to something stuck, and waiting for it would hang us.
constexpr auto kMostLockWait = std::chrono::seconds(10);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// The user's edits between our read and our replace each cost one more round; a file that
// changes this often is left alone rather than raced forever.
constexpr int kMostEditRounds = 8;

std::string TooLargeReason() {
    return FillTemplate(texts::kRobotsTxtTooLarge,
                        {static_cast<long long>(kMostEditedRobotsTxtBytes / (1024 * 1024))});
}

// Why a run must write nothing because of this robots.txt; empty when it may go on.
std::string RefusalReason(const platform::EditedFile& file) {
    using platform::EditedKind;
    switch (file.kind) {
        case EditedKind::kFolder:
            return texts::kRobotsTxtIsFolder;
        case EditedKind::kOther:
            return texts::kRobotsTxtIsOther;
        case EditedKind::kDanglingLink:
            return texts::kRobotsTxtDanglingLink;
        case EditedKind::kLinkToOther:
            return texts::kRobotsTxtLinkToOther;
        case EditedKind::kAbsent:
        case EditedKind::kLink:
        case EditedKind::kRegular:
            break;
    }
    if (file.too_large) return TooLargeReason();
    if (file.immutable) return texts::kRobotsTxtImmutable;
    return {};
}

// Why the list is written but robots.txt stays as it is; empty when it may be edited.
std::string LeftAloneReason(const platform::EditedFile& file) {
    if (file.kind == platform::EditedKind::kLink) {
        // Its target may be anywhere, /etc/passwd included: only the folder's own file is ours.
        return texts::kRobotsTxtIsLink;
    }
    if (file.kind == platform::EditedKind::kRegular && file.links > 1) {
        // Replacing it would cut it off from its other names; writing into it would change
        // them too, and they may be outside the folder.
        return FillTemplate(texts::kRobotsTxtHardLinks, {static_cast<long long>(file.links)});
    }
    return {};
}

std::error_code Read(const platform::Directory& folder, platform::EditedFile& file) {
    return platform::ReadEditedFile(folder, std::string(kRobotsTxtName), kMostEditedRobotsTxtBytes,
                                    file);
}

bool SameFile(const platform::EditedFile& a, const platform::EditedFile& b) {
    return a.kind == b.kind && a.stamp == b.stamp && a.bytes == b.bytes;
}

// Waits, bounded, for the folder's lock; an empty text when taken.
std::string TakeLock(const platform::Directory& folder, platform::FolderLock& lock) {
    const auto give_up = std::chrono::steady_clock::now() + kMostLockWait;
    for (;;) {
        bool taken = false;
        if (const std::error_code error = lock.TryLock(folder, taken)) {
            return FillTemplate(texts::kFolderNotLocked, {error.message()});
        }
        if (taken) return {};
        // The list is in place already: a stop may not wait for another run's edit.
        if (platform::PendingStopRequest() != platform::StopRequest::kNone) {
            return texts::kRobotsTxtBusyAtStop;
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            return texts::kRobotsTxtBusy;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

// One round: read, edit, write the new file, read again and replace when nothing changed.
// Returns false when the file changed meanwhile and the round must be done again.
bool EditRound(const platform::Directory& folder, const std::string& folder_path,
               const RobotsTxtEdit& edit, const std::function<void()>& before_replace,
               RobotsTxtResult& result) {
    result = RobotsTxtResult{};
    platform::EditedFile old;
    if (const std::error_code error = Read(folder, old)) {
        result.left_alone = FillTemplate(texts::kRobotsTxtNotRead, {error.message()});
        return true;
    }
    result.left_alone = RefusalReason(old);
    if (result.left_alone.empty()) result.left_alone = LeftAloneReason(old);
    if (!result.left_alone.empty()) return true;
    const bool absent = old.kind == platform::EditedKind::kAbsent;
    EditedRobotsTxt edited =
        EditRobotsTxtText(absent ? std::nullopt : std::optional<std::string_view>(old.bytes), edit);
    result.created = absent;
    result.added = std::move(edited.added);
    result.named = std::move(edited.named);
    result.dropped = std::move(edited.dropped);
    if (!edited.text) return true;
    try {
        AtomicFileWriter writer(folder, folder_path, std::string(kRobotsTxtName),
                                AtomicFileWriter::Keep::kEverything);
        writer.Write(*edited.text);
        writer.Finish();
        if (before_replace) before_replace();
        platform::EditedFile now;
        if (Read(folder, now) || !SameFile(old, now)) return false;
        writer.Commit();
    } catch (const WriteError& failure) {
        // Nothing was added or dropped: no line may say it was.
        result = RobotsTxtResult{};
        result.left_alone = failure.reason();
    }
    return true;
}

}  // namespace

std::string CheckRobotsTxt(const platform::Directory& folder, const std::string& folder_path) {
    const std::string path = folder_path + std::string(kRobotsTxtName);
    platform::EditedFile file;
    if (const std::error_code error = Read(folder, file)) throw ReadError(path, error.message());
    if (std::string reason = RefusalReason(file); !reason.empty()) throw ReadError(path, reason);
    return LeftAloneReason(file);
}

RobotsTxtResult EditRobotsTxt(const platform::Directory& folder, const std::string& folder_path,
                              const RobotsTxtEdit& edit,
                              const std::function<void()>& before_replace) {
    RobotsTxtResult result;
    platform::FolderLock lock;
    result.left_alone = TakeLock(folder, lock);
    if (!result.left_alone.empty()) return result;
    for (int round = 0; round < kMostEditRounds; ++round) {
        if (EditRound(folder, folder_path, edit, before_replace, result)) return result;
    }
    result = RobotsTxtResult{};
    result.left_alone = texts::kRobotsTxtKeepsChanging;
    return result;
}

}  // namespace velmora
