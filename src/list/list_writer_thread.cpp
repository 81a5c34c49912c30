#include "list/list_writer_thread.h"

#include <algorithm>
#include <utility>

#include "platform/queries.h"

namespace velmora {
namespace {

constexpr std::size_t kBatchEntries = 128;
constexpr std::size_t kBatchText = 64 * 1024;
// Batches in flight: more than this and the walk waits, so a slow disk cannot make memory grow.
constexpr std::size_t kMostBatches = 8;
// More entries in flight than this means the thread is behind: the walk asks the times itself.
constexpr std::size_t kBehind = 4 * kBatchEntries;
// Folders held open for the thread: a small share of the descriptors the walk may use, so that
// the walk and the list files still get theirs under a low limit.
std::size_t MostFoldersHeld() {
    // With 256 directories allowed this gives 16. Below 16 it gives 0, and AsksItself() is then
    // true from the start.
    return std::min<std::size_t>(32, platform::MaxOpenDirectories() / 16);
}

}  // namespace

ListWriterThread::ListWriterThread(ListWriter& writer)
    : writer_(writer),
      most_folders_(MostFoldersHeld()),
      queue_(
          {.helpers = 1, .batch_jobs = 1, .most_batches = kMostBatches}, {},
          [this](std::span<Batch> batches, std::monostate&, std::stop_token) {
              for (Batch& batch : batches) Write(batch);
          },
          [this](Batch& batch) { Recycle(batch); }) {}

bool ListWriterThread::Worthwhile() { return platform::UsableProcessors() > 1; }

bool ListWriterThread::AsksItself() const {
    return added_ - written_ >= kBehind ||
           folders_held_.load(std::memory_order_relaxed) >= most_folders_;
}

void ListWriterThread::Add(std::string_view url, std::optional<UnixTime> modified,
                           std::vector<AlternateUrl> alternates) {
    Entry& entry = NewEntry(url);
    entry.modified = modified;
    entry.alternates = std::move(alternates);
    HandOverIfFull();
}

void ListWriterThread::AddAskingTime(std::string_view url,
                                     std::shared_ptr<const platform::KeptFolder> folder,
                                     std::string_view name) {
    Entry& entry = NewEntry(url);
    entry.ask_time = true;
    entry.name_begin = filling_.text.size();
    filling_.text.append(name);
    filling_.text.push_back('\0');
    std::vector<std::shared_ptr<const platform::KeptFolder>>& folders = filling_.folders;
    // A folder's pages come one after another, so one handle mostly serves many entries.
    if (folders.empty() || folders.back() != folder) {
        folders.push_back(std::move(folder));
        folders_held_.fetch_add(1, std::memory_order_relaxed);
    }
    entry.folder = folders.size() - 1;
    HandOverIfFull();
}

void ListWriterThread::Finish() {
    if (!filling_.entries.empty()) HandOver();
    queue_.Finish();
}

ListWriterThread::Entry& ListWriterThread::NewEntry(std::string_view url) {
    ++added_;
    Entry& entry = filling_.entries.emplace_back();
    entry.url_begin = filling_.text.size();
    entry.url_size = url.size();
    filling_.text.append(url);
    return entry;
}

void ListWriterThread::HandOverIfFull() {
    if (filling_.entries.size() >= kBatchEntries || filling_.text.size() >= kBatchText) {
        HandOver();
    }
}

// Rethrows what the writer threw on the thread.
void ListWriterThread::HandOver() {
    Batch batch = std::move(filling_);
    filling_ = Batch{};
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    queue_.Add(std::move(batch));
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
}

// On the walk's thread: the written batch's buffers serve a later one.
void ListWriterThread::Recycle(Batch& batch) {
    written_ += batch.entries.size();
    batch.entries.clear();
    batch.text.clear();
    if (spare_.size() < kMostBatches) spare_.push_back(std::move(batch));
}

}  // namespace velmora
