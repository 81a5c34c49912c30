#include "run/head_reading_queue.h"

#include <algorithm>
#include <utility>

#include "page/page_reading.h"
#include "platform/queries.h"

namespace velmora {
namespace {

// Reads in flight at once: a cold disk answers many queued reads faster than one at a time, and
// on a warm one the extra threads only wait.
std::size_t HelperCount() {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(2 * processors, 8, 16);
}

// Pages in flight: enough to keep every helper busy, few enough for memory to stay small.
constexpr std::size_t kMostInFlight = 512;

std::size_t MostFoldersHeld() {
    return std::min<std::size_t>(32, platform::MaxOpenDirectories() / 16);
}

}  // namespace

HeadReadingQueue::HeadReadingQueue(Done done, bool alternates)
    : done_(std::move(done)),
      alternates_(alternates),
      most_in_flight_(kMostInFlight),
      most_folders_(MostFoldersHeld()) {
    const std::size_t count = HelperCount();
    helpers_.reserve(count);
    try {
        for (std::size_t i = 0; i < count; ++i) helpers_.emplace_back([this] { Work(); });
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
    bool new_folder = false;
    if (job.folder.get() != last_folder_) {
        last_folder_ = job.folder.get();
        if (job.folder && folders_in_flight_ >= most_folders_) job.folder.reset();
        new_folder = job.folder != nullptr;
        if (new_folder) ++folders_in_flight_;
    }
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock,
                    [this] { return slots_.size() < most_in_flight_ || slots_.front().done; });
        slots_.push_back({std::move(job), false, new_folder});
    }
    work_.notify_one();
    HandBackReady(false);
}

void HeadReadingQueue::Finish() { HandBackReady(true); }

void HeadReadingQueue::HandBackReady(bool wait_for_all) {
    for (;;) {
        Slot slot;
        {
            std::unique_lock lock(mutex_);
            if (wait_for_all) {
                ready_.wait(lock,
                            [this] { return failure_ || slots_.empty() || slots_.front().done; });
            }
            if (failure_) std::rethrow_exception(failure_);
            if (slots_.empty() || !slots_.front().done) return;
            slot = std::move(slots_.front());
            slots_.pop_front();
            --next_unclaimed_;
            ++handed_back_;
        }
        // Only the folder whose first page this was can still be held by later pages.
        if (slot.new_folder) --folders_in_flight_;
        slot.job.folder.reset();
        done_(slot.job);
    }
}

void HeadReadingQueue::Work() {
    std::string buffer;
    for (;;) {
        HeadJob* job = nullptr;
        std::uint64_t number = 0;  // of the page, counted from the first ever added
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || next_unclaimed_ < slots_.size(); });
            if (stopping_) return;
            number = handed_back_ + next_unclaimed_;
            job = &slots_[next_unclaimed_++].job;  // a deque keeps its elements in place
        }
        std::exception_ptr failure;
        try {
            Judge(*job, buffer);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            if (failure && !failure_) failure_ = failure;
            // The slot is still there: only done slots are removed, and only from the front.
            slots_[static_cast<std::size_t>(number - handed_back_)].done = true;
        }
        ready_.notify_all();
    }
}

void HeadReadingQueue::Judge(HeadJob& job, std::string& buffer) const {
    const platform::KeptFolder* folder = job.folder.get();
    if (job.ask_time) {
        job.modified = folder != nullptr ? folder->ModificationTime(job.name.c_str())
                                         : platform::FileModificationTime(job.path);
    }
    const page::HeadRead read = page::ReadHeadOfPage(folder, job.name.c_str(), job.path, buffer);
    if (read.error) {
        job.error = read.error;
        return;
    }
    job.verdict = page::JudgeHead(
        read.head, {.listed = job.listed_url, .file = job.file_url, .folder = job.folder_url},
        alternates_);
}

}  // namespace velmora
