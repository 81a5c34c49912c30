#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "list/list_writer.h"
#include "platform/directory.h"

namespace velmora {

// Writes a list's entries on a second thread, so that compressing them and asking each page's
// time run beside the walk instead of after each page. The walk hands over each URL with its
// time, or with its folder and name for the time to be asked over there; whenever the writer
// falls behind (AsksItself) the walk asks the times itself, so both processors stay busy and
// the entries in flight stay few. Entries are written in the order they were added.
class ListWriterThread {
  public:
    // `writer` must outlive this object; nothing else may use it until Finish() returns.
    explicit ListWriterThread(ListWriter& writer);
    // Stops the thread; entries not written yet are dropped (the walk failed or was stopped).
    ~ListWriterThread();
    ListWriterThread(const ListWriterThread&) = delete;
    ListWriterThread& operator=(const ListWriterThread&) = delete;

    // True where a second thread can run beside the walk (more than one processor).
    static bool Worthwhile();

    // True when the thread is behind or holds many folders open: the walk should ask the
    // page's time itself and use Add.
    bool AsksItself() const;

    // These rethrow what the writer threw on the thread, at the first call after it.
    void Add(std::string_view url, std::optional<UnixTime> modified,
             std::vector<AlternateUrl> alternates = {});
    // The thread asks the time of the page `name` in `folder`.
    void AddAskingTime(std::string_view url, std::shared_ptr<const platform::KeptFolder> folder,
                       std::string_view name);
    // Waits until every entry is written.
    void Finish();

  private:
    struct Entry {
        std::size_t url_begin = 0;
        std::size_t url_size = 0;
        std::size_t name_begin = 0;  // NUL-terminated in the batch's text; for ask_time only
        std::size_t folder = 0;      // index into the batch's folders; for ask_time only
        bool ask_time = false;
        std::optional<UnixTime> modified;
        std::vector<AlternateUrl> alternates;
    };
    // Entries handed over together: one lock and one wake-up for many pages.
    struct Batch {
        std::string text;
        std::vector<Entry> entries;
        std::vector<std::shared_ptr<const platform::KeptFolder>> folders;
    };

    Entry& NewEntry(std::string_view url);
    void HandOverIfFull();
    void HandOver();
    void RethrowIfFailed();
    void Run();
    void Write(Batch& batch);

    ListWriter& writer_;
    const std::size_t most_folders_;  // held open for the thread at once
    std::unique_ptr<Batch> filling_;  // the walk's
    mutable std::mutex mutex_;
    std::condition_variable work_;               // the thread waits for batches
    std::condition_variable room_;               // the walk waits for room in the queue
    std::deque<std::unique_ptr<Batch>> queued_;  // under mutex_
    std::vector<std::unique_ptr<Batch>> spare_;  // under mutex_; emptied batches to reuse
    bool finishing_ = false;                     // under mutex_
    bool stopping_ = false;                      // under mutex_
    std::exception_ptr failure_;                 // under mutex_
    std::atomic<bool> failed_{false};
    std::atomic<std::size_t> queued_count_{0};
    std::atomic<std::size_t> folders_held_{0};  // in queued and filling batches
    std::thread thread_;                        // last: started once everything above is ready
};

}  // namespace velmora
