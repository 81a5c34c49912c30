#include "run/head_reading_queue.h"

#include <algorithm>
#include <utility>

#include "page/page_reading.h"
#include "page/page_stated_date.h"
#include "platform/paths.h"
#include "platform/queries.h"

namespace velmora {
namespace {

// Helpers reading one page after another: many, since a cold disk answers many queued reads
// faster than one at a time, and on a warm one the extra threads mostly wait. Helpers whose
// batches go to the kernel whole already have a batch of reads in flight each: one per processor
// and one more is enough, and more would take the processors from the caller's thread, which
// walks the folders and feeds them all.
std::size_t HelperCount(bool batched) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    if (batched) return std::min<std::size_t>(processors + 1, 16);
    return std::clamp<std::size_t>(2 * processors, 8, 16);
}

// Pages handed over together, and batches in flight: enough to keep every helper busy, few
// enough for memory to stay small.
constexpr std::size_t kBatchPages = 64;
constexpr std::size_t kMostBatches = 32;

std::size_t MostFoldersHeld() {
    return std::min<std::size_t>(32, platform::MaxOpenDirectories() / 16);
}

}  // namespace

const char* HeadJob::name() const {
    const std::size_t name_size = platform::SplitLastName(relative_path).name.size();
    return relative_path.c_str() + (relative_path.size() - name_size);
}

HeadReadingQueue::HeadReadingQueue(Done done, std::string site_folder, HeadUse use)
    : done_(std::move(done)),
      site_folder_(std::move(site_folder)),
      use_(use),
      most_folders_(MostFoldersHeld()) {
    filling_.jobs.reserve(kBatchPages);
    // The first reader tells whether batches go to the kernel whole; the helpers make their
    // own, each on its thread, so a small site does not wait for them.
    auto first = std::make_unique<page::HeadsReader>(kBatchPages);
    const std::size_t count = HelperCount(first->batched());
    helpers_.reserve(count);
    try {
        helpers_.emplace_back(
            [this, reader = std::move(first)]() mutable { Help(std::move(reader)); });
        for (std::size_t i = 1; i < count; ++i) helpers_.emplace_back([this] { Help(nullptr); });
    } catch (...) {
        StopHelpers();
        throw;
    }
}

HeadReadingQueue::~HeadReadingQueue() { StopHelpers(); }

void HeadReadingQueue::StopHelpers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& helper : helpers_) {
        if (helper.joinable()) helper.join();
    }
    helpers_.clear();
}

void HeadReadingQueue::Add(HeadJob job) {
    // A folder's pages come one after another: a new folder is one more handle held. Past the
    // bound, pages are opened by their paths.
    if (job.folder.get() != last_folder_) {
        last_folder_ = job.folder.get();
        if (job.folder && folders_in_flight_ >= most_folders_) job.folder.reset();
        if (job.folder) {
            ++folders_in_flight_;
            ++filling_.new_folders;
        }
    }
    filling_.jobs.push_back(std::move(job));
    if (filling_.jobs.size() >= kBatchPages) HandOver();
}

void HeadReadingQueue::Finish() {
    if (!filling_.jobs.empty()) HandOver();
    HandBackReady(true);
}

void HeadReadingQueue::HandOver() {
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] {
            return failure_ || batches_.size() < kMostBatches || batches_.front().done;
        });
        batches_.push_back(std::move(filling_));
    }
    work_.notify_one();
    filling_ = Batch{};
    filling_.jobs.reserve(kBatchPages);
    HandBackReady(false);
}

void HeadReadingQueue::HandBackReady(bool wait_for_all) {
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            if (wait_for_all) {
                ready_.wait(
                    lock, [this] { return failure_ || batches_.empty() || batches_.front().done; });
            }
            if (failure_) std::rethrow_exception(failure_);
            if (batches_.empty() || !batches_.front().done) return;
            batch = std::move(batches_.front());
            batches_.pop_front();
            --next_unclaimed_;
            ++handed_back_;
        }
        // Only the folder whose first page this batch had can still be held by later pages.
        folders_in_flight_ -= batch.new_folders;
        for (HeadJob& job : batch.jobs) {
            job.folder.reset();
            done_(job);
        }
    }
}

void HeadReadingQueue::Help(std::unique_ptr<page::HeadsReader> reader) {
    try {
        if (!reader) reader = std::make_unique<page::HeadsReader>(kBatchPages);
        Work(*reader);
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
        ready_.notify_all();
    }
}

void HeadReadingQueue::Work(page::HeadsReader& reader) {
    std::vector<page::PageToRead> pages;
    std::vector<std::string> paths;
    pages.reserve(kBatchPages);
    paths.reserve(kBatchPages);
    for (;;) {
        std::vector<HeadJob>* jobs = nullptr;
        std::uint64_t number = 0;  // of the batch, counted from the first ever handed over
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || next_unclaimed_ < batches_.size(); });
            if (stopping_) return;
            number = handed_back_ + next_unclaimed_;
            jobs = &batches_[next_unclaimed_++].jobs;  // a deque keeps its elements in place
        }
        std::exception_ptr failure;
        try {
            ReadHeads(*jobs, reader, pages, paths);
            for (std::size_t i = 0; i < jobs->size(); ++i) Judge((*jobs)[i], pages[i].read);
        } catch (...) {
            failure = std::current_exception();
        }
        bool first_in_line = false;
        {
            const std::lock_guard lock(mutex_);
            if (failure && !failure_) failure_ = failure;
            // The batch is still there: only done batches are removed, and only from the front.
            batches_[static_cast<std::size_t>(number - handed_back_)].done = true;
            first_in_line = number == handed_back_;
        }
        if (first_in_line || failure) ready_.notify_one();
    }
}

void HeadReadingQueue::ReadHeads(std::vector<HeadJob>& jobs, page::HeadsReader& reader,
                                 std::vector<page::PageToRead>& pages,
                                 std::vector<std::string>& paths) const {
    pages.clear();
    paths.clear();
    for (const HeadJob& job : jobs) {
        const platform::KeptFolder* folder = job.folder.get();
        paths.push_back(folder != nullptr ? std::string() : site_folder_ + job.relative_path);
        page::PageToRead& page = pages.emplace_back();
        page.folder = folder;
        page.name = job.name();
        page.with_time = job.ask_time;
        page.dates = use_.dates;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i].path = &paths[i];  // paths is full
    reader.Read(pages);
}

void HeadReadingQueue::Judge(HeadJob& job, page::HeadRead& read) const {
    if (read.error) {
        job.error = read.error;
        if (job.ask_time) {  // the page stays listed: its time may still be known
            job.modified = job.folder
                               ? job.folder->ModificationTime(job.name())
                               : platform::FileModificationTime(site_folder_ + job.relative_path);
        }
        return;
    }
    if (job.ask_time) job.modified = read.modified;  // the open file's: no call of its own
    if (use_.dates) {
        const page::StatedModification stated = page::StatedModificationTime(read.head);
        job.stated_modified = stated.time;
        job.stated_unparsed = stated.unparsed;
    }
    if (!use_.judge) return;
    job.verdict = page::JudgeHead(read.head,
                                  {.listed = job.listed_url(),
                                   .file = job.file_url,
                                   .folder = job.folder_url(),
                                   .full_file = job.full_file_url},
                                  use_.alternates);
}

}  // namespace velmora
