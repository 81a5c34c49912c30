#include "list/atomic_file.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/new_file.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora {
namespace {

// Big enough that a list of many URLs takes few system calls (one for every 200 URLs or so),
// small enough that the pages it fills stay few: on a small site touching new memory costs more
// than the writes.
constexpr std::size_t kBufferBytes = 16 * 1024;

// Short, so that the whole temporary name (with the machine tag, the process id and six random
// characters: under 40 bytes) fits wherever the file's own name fits; the leading "." keeps a
// search running at the same time from listing a half-written file.
constexpr std::string_view kTemporaryPrefix = ".velmora-";

}  // namespace

WriteError::WriteError(const std::string& path, const std::string& reason)
    : std::runtime_error(FillTemplate(texts::kFileNotWritten, {path, reason})),
      path_(path),
      reason_(reason) {}

class AtomicFileWriter::Impl {
  public:
    Impl(const platform::Directory& folder, const std::string& folder_path,
         const std::string& relative, Keep keep)
        : path_(folder_path + relative) {
        Check(platform::FindReplaceTarget(folder, folder_path, relative, target_));
        RefuseOddLinks();
        // Errors from here on concern the file actually written: a link's target.
        path_ = target_.path;
        Check(file_.Create(target_.folder, kTemporaryPrefix));
        // At once, not at the end: a private old list is never readable by others through
        // its half-written successor.
        Check(file_.CopyPermissionsFrom(target_.folder, target_.name));
        if (keep == Keep::kEverything) {
            Check(file_.CopyExtendedAttributesFrom(target_.folder, target_.name));
        }
        buffer_.reserve(kBufferBytes);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBufferBytes) Flush();
        if (bytes.size() >= kBufferBytes) {
            Check(file_.WriteAll(bytes));
        } else {
            buffer_.append(bytes);
        }
    }

    void Finish() {
        if (finished_) return;
        Flush();
        // A crash must never leave a torn list under the list's name. Flushing the file first
        // makes sure of that everywhere, at the cost of a disk flush (more than a small site's
        // walk); where the file system itself writes a replacing file's data before the rename,
        // that is already so.
        if (!platform::ReplacingRenameKeepsData(target_.folder, target_.name)) {
            Check(file_.Sync());
        }
        finished_ = true;
    }

    void Commit() {
        if (committed_) return;
        Finish();
        Check(file_.Publish(target_.name));
        committed_ = true;
    }

  private:
    void RefuseOddLinks() const {
        using platform::TargetKind;
        if (target_.kind == TargetKind::kDanglingLink) {
            throw WriteError(path_, FillTemplate(texts::kLinkToMissingFile, {target_.path}));
        }
        if (target_.kind == TargetKind::kLinkToOther) {
            throw WriteError(path_, FillTemplate(texts::kLinkToOtherThanFile, {target_.path}));
        }
    }

    void Flush() {
        Check(file_.WriteAll(buffer_));
        buffer_.clear();
    }

    void Check(const std::error_code& error) const {
        if (error) throw WriteError(path_, error.message());
    }

    std::string path_;  // named in messages
    platform::ReplaceTarget target_;
    platform::NewFile file_;  // discards itself unless published
    std::string buffer_;
    bool finished_ = false;
    bool committed_ = false;
};

AtomicFileWriter::AtomicFileWriter(const platform::Directory& folder,
                                   const std::string& folder_path, const std::string& relative,
                                   Keep keep)
    : impl_(std::make_unique<Impl>(folder, folder_path, relative, keep)) {}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::Write(std::string_view bytes) { impl_->Write(bytes); }

void AtomicFileWriter::Finish() { impl_->Finish(); }

void AtomicFileWriter::Commit() { impl_->Commit(); }

}  // namespace velmora
