#include "list/list_writer_thread.h"

#include <algorithm>
#include <utility>

#include "platform/queries.h"

namespace velmora {
namespace {

constexpr std::size_t kBatchEntries = 128;
constexpr std::size_t kBatchText = 64 * 1024;
// Batches waiting: more than this and the walk waits, so a slow disk cannot make memory grow.
constexpr std::size_t kMostQueued = 8;
// A queue longer than this means the thread is behind: the walk asks the times itself then.
constexpr std::size_t kBehind = 4;
// Folders held open for the thread: a small share of the descriptors the walk may use, so that
// the walk and the list files still get theirs under a low limit.
std::size_t MostFoldersHeld() {
    return std::min<std::size_t>(32, platform::MaxOpenDirectories() / 16);
}

}  // namespace

ListWriterThread::ListWriterThread(ListWriter& writer)
    : writer_(writer),
      most_folders_(MostFoldersHeld()),
      filling_(std::make_unique<Batch>()),
      thread_([this] { Run(); }) {}

ListWriterThread::~ListWriterThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    thread_.join();
}

bool ListWriterThread::Worthwhile() { return platform::UsableProcessors() > 1; }

bool ListWriterThread::AsksItself() const {
    return queued_count_.load(std::memory_order_relaxed) >= kBehind ||
           folders_held_.load(std::memory_order_relaxed) >= most_folders_;
}

void ListWriterThread::Add(std::string_view url, std::optional<UnixTime> modified,
                           std::vector<AlternateUrl> alternates) {
    RethrowIfFailed();
    Entry& entry = NewEntry(url);
    entry.modified = modified;
    entry.alternates = std::move(alternates);
    HandOverIfFull();
}

void ListWriterThread::AddAskingTime(std::string_view url,
                                     std::shared_ptr<const platform::KeptFolder> folder,
                                     std::string_view name) {
    RethrowIfFailed();
    Entry& entry = NewEntry(url);
    entry.ask_time = true;
    entry.name_begin = filling_->text.size();
    filling_->text.append(name);
    filling_->text.push_back('\0');
    std::vector<std::shared_ptr<const platform::KeptFolder>>& folders = filling_->folders;
    // A folder's pages come one after another, so one handle mostly serves many entries.
    if (folders.empty() || folders.back() != folder) {
        folders.push_back(std::move(folder));
        folders_held_.fetch_add(1, std::memory_order_relaxed);
    }
    entry.folder = folders.size() - 1;
    HandOverIfFull();
}

void ListWriterThread::Finish() {
    if (!filling_->entries.empty()) HandOver();
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    work_.notify_all();
    thread_.join();
    RethrowIfFailed();
}

ListWriterThread::Entry& ListWriterThread::NewEntry(std::string_view url) {
    Entry& entry = filling_->entries.emplace_back();
    entry.url_begin = filling_->text.size();
    entry.url_size = url.size();
    filling_->text.append(url);
    return entry;
}

void ListWriterThread::HandOverIfFull() {
    if (filling_->entries.size() >= kBatchEntries || filling_->text.size() >= kBatchText) {
        HandOver();
    }
}

void ListWriterThread::HandOver() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return queued_.size() < kMostQueued || failure_; });
    if (failure_) {
        lock.unlock();
        RethrowIfFailed();
    }
    queued_.push_back(std::move(filling_));
    queued_count_.store(queued_.size(), std::memory_order_relaxed);
    if (spare_.empty()) {
        filling_ = std::make_unique<Batch>();
    } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    work_.notify_one();
}

void ListWriterThread::RethrowIfFailed() {
    if (!failed_.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(mutex_);
    std::rethrow_exception(failure_);
}

void ListWriterThread::Run() {
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || finishing_ || !queued_.empty(); });
            if (stopping_ || queued_.empty()) return;
            batch = std::move(queued_.front());
            queued_.pop_front();
            queued_count_.store(queued_.size(), std::memory_order_relaxed);
        }
        room_.notify_one();
        try {
            Write(*batch);
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                failed_.store(true, std::memory_order_release);
            }
            room_.notify_all();
            return;
        }
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(batch));
    }
}

void ListWriterThread::Write(Batch& batch) {
    const std::string_view text = batch.text;
    for (const Entry& entry : batch.entries) {
        std::optional<UnixTime> modified = entry.modified;
        if (entry.ask_time) {
            modified =
                batch.folders[entry.folder]->ModificationTime(text.data() + entry.name_begin);
        }
        writer_.Add(text.substr(entry.url_begin, entry.url_size), modified, entry.alternates);
    }
    folders_held_.fetch_sub(batch.folders.size(), std::memory_order_relaxed);
    batch.folders.clear();  // closes what only this batch held
    batch.entries.clear();
    batch.text.clear();
}

}  // namespace velmora
