#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_writer.h"
#include "platform/directory.h"
#include "work/ordered_work_queue.h"

namespace velmora {

// Writes a list's entries on a second thread, so that compressing them and asking each page's
// time run beside the walk instead of after each page: the work queue with one helper, which
// takes the batches in the order they were added. The walk hands over each URL with its time,
// or with its folder and name for the time to be asked over there; whenever the writer falls
// behind (AsksItself) the walk asks the times itself, so both processors stay busy and the
// entries in flight stay few.
class ListWriterThread {
  public:
    // `writer` must outlive this object; nothing else may use it until Finish() returns.
    explicit ListWriterThread(ListWriter& writer);
    // Entries not written yet are dropped (the walk failed or was stopped).
    ~ListWriterThread() = default;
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
    // Entries packed into one text and handed over together: one job of the queue. A
    // queue job an entry, each URL a string of its own, took 16 % longer (bench/README.md).
    struct Batch {
        std::string text;
        std::vector<Entry> entries;
        std::vector<std::shared_ptr<const platform::KeptFolder>> folders;
    };

    Entry& NewEntry(std::string_view url);
    void HandOverIfFull();
    void HandOver();
    void Write(Batch& batch);
    void Recycle(Batch& batch);

    ListWriter& writer_;
    const std::size_t most_folders_;  // held open for the thread at once
    std::uint64_t added_ = 0;         // the walk's
    std::uint64_t written_ = 0;       // the walk's: entries handed back
    Batch filling_;                   // the walk's
    std::vector<Batch> spare_;        // the walk's: written batches, their buffers kept
    std::atomic<std::size_t> folders_held_{0};
    work::OrderedWorkQueue<Batch> queue_;  // last: its helper stops first
};

}  // namespace velmora
