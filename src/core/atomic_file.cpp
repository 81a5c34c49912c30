#include "core/atomic_file.h"

#include <string>
#include <system_error>
#include <utility>

#include "core/platform.h"

namespace velmora {
namespace {

// Big enough that a list of many URLs takes few system calls, small enough to stay cheap.
constexpr std::size_t kBufferBytes = 64 * 1024;

// ".name.XXXXXX" beside the target: the leading "." keeps a search running at the same time
// from listing the half-written file.
std::string TemporaryPrefix(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name_start) + "." + target.substr(name_start) + ".";
}

}  // namespace

WriteError::WriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("Не удалось записать файл «" + path + "»: " + reason), path_(path) {}

class AtomicFileWriter::Impl {
  public:
    explicit Impl(std::string target) : target_(std::move(target)) {
        Check(file_.CreateUnique(TemporaryPrefix(target_)));
        // At once, not at the end: a private old list is never readable by others through
        // its half-written successor.
        if (const std::error_code error = file_.CopyPermissionsFrom(target_)) {
            platform::RemoveFileQuietly(file_.path());  // no destructor runs for this object
            Check(error);
        }
        buffer_.reserve(kBufferBytes);
    }

    ~Impl() {
        if (!committed_) platform::RemoveFileQuietly(file_.path());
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

    void Commit() {
        if (committed_) return;
        Flush();
        Check(file_.Sync());
        Check(file_.Close());
        Check(platform::ReplaceFile(file_.path(), target_));
        committed_ = true;
    }

  private:
    void Flush() {
        Check(file_.WriteAll(buffer_));
        buffer_.clear();
    }

    void Check(const std::error_code& error) const {
        if (error) throw WriteError(target_, error.message());
    }

    std::string target_;
    platform::NewFile file_;
    std::string buffer_;
    bool committed_ = false;
};

AtomicFileWriter::AtomicFileWriter(std::string target)
    : impl_(std::make_unique<Impl>(std::move(target))) {}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::Write(std::string_view bytes) { impl_->Write(bytes); }

void AtomicFileWriter::Commit() { impl_->Commit(); }

}  // namespace velmora
