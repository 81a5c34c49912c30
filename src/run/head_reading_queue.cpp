#include "run/head_reading_queue.h"

#include <algorithm>
#include <span>
#include <stop_token>
#include <thread>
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
      most_folders_(MostFoldersHeld()),
      first_reader_(std::make_unique<page::HeadsReader>(kBatchPages)),
      queue_(
          {.helpers = HelperCount(first_reader_->batched()),
           .batch_jobs = kBatchPages,
           .most_batches = kMostBatches},
          [this](std::size_t index) { return MakeHelper(index); },
          [this](std::span<QueuedPage> batch, Helper& helper, std::stop_token) {
              Read(batch, helper);
          },
          [this](QueuedPage& page) { HandBack(page); }) {}

void HeadReadingQueue::Add(HeadJob job) {
    // A folder's pages come one after another: a new folder is one more handle held. Past the
    // bound, pages are opened by their paths.
    bool new_folder = false;
    const bool same_folder =
        !last_folder_.owner_before(job.folder) && !job.folder.owner_before(last_folder_);
    if (!same_folder) {
        last_folder_ = job.folder;
        if (job.folder && folders_in_flight_ >= most_folders_) job.folder.reset();
        if (job.folder) {
            ++folders_in_flight_;
            new_folder = true;
        }
    }
    queue_.Add({.job = std::move(job), .new_folder = new_folder});
}

void HeadReadingQueue::Finish() { queue_.Finish(); }

void HeadReadingQueue::HandBack(QueuedPage& page) {
    // A folder is counted until its first page in flight comes back; its later pages may hold it
    // a little longer, which is the bound's one more at most.
    if (page.new_folder) --folders_in_flight_;
    page.job.folder.reset();
    done_(page.job);
}

// Helpers make their readers on their own threads, so a small site does not wait for them.
HeadReadingQueue::Helper HeadReadingQueue::MakeHelper(std::size_t index) {
    Helper helper;
    // Only the first helper's thread touches first_reader_ once the queue has started.
    helper.reader = index == 0 && first_reader_ ? std::move(first_reader_)
                                                : std::make_unique<page::HeadsReader>(kBatchPages);
    helper.pages.reserve(kBatchPages);
    helper.paths.reserve(kBatchPages);
    return helper;
}

void HeadReadingQueue::Read(std::span<QueuedPage> batch, Helper& helper) const {
    ReadHeads(batch, helper);
    for (std::size_t i = 0; i < batch.size(); ++i) Judge(batch[i].job, helper.pages[i].read);
}

void HeadReadingQueue::ReadHeads(std::span<QueuedPage> batch, Helper& helper) const {
    helper.pages.clear();
    helper.paths.clear();
    for (const QueuedPage& queued : batch) {
        const HeadJob& job = queued.job;
        const platform::KeptFolder* folder = job.folder.get();
        helper.paths.push_back(folder != nullptr ? std::string()
                                                 : site_folder_ + job.relative_path);
        page::PageToRead& page = helper.pages.emplace_back();
        page.folder = folder;
        page.name = job.name();
        page.with_time = job.ask_time;
        page.dates = use_.dates;
    }
    // Pointers into paths once it is full: it does not move again.
    for (std::size_t i = 0; i < helper.pages.size(); ++i) {
        helper.pages[i].path = &helper.paths[i];
    }
    helper.reader->Read(helper.pages);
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
