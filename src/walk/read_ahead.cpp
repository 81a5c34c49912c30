#include "walk/read_ahead.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

#include "platform/paths.h"
#include "platform/queries.h"
#include "walk/read_ahead_test_seam.h"

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Measured on this project's 1M-entry tree (bench/README.md): a folder open takes a few
// microseconds from the cache and hundreds from a cold disk; reading an entry from the cache
// well under one.
constexpr nanoseconds kSlowOpen = microseconds(100);  // most of the walk's: helpers start
constexpr nanoseconds kSlowRead = microseconds(100);  // plus kReadPerEntry: the disk answers
constexpr nanoseconds kReadPerEntry = microseconds(1);
constexpr nanoseconds kFastRead = microseconds(25);  // the cache answers: one processor pauses

// Helpers on a cold disk: more reads in flight hide more of the disk's wait (bench/README.md).
constexpr std::size_t kColdHelpers = 8;
// Helpers while the cache serves the reads: one per other processor; past this many the walk's
// own thread is the limit.
constexpr std::size_t kMostWarmHelpers = 15;
// A walk done sooner is a small site: starting threads would cost it more than the helpers
// give (a thread takes some 50 us to start).
constexpr nanoseconds kSmallSiteTime = std::chrono::milliseconds(2);

// Folders waiting to be read: enough to stay well ahead of the walk, small in memory.
constexpr std::size_t kMaxPending = 4096;
// Entries held in listings the walk has not taken yet: about 40 bytes each.
constexpr std::size_t kMostReadyEntries = 1 << 16;
// The walk tells the helpers where it is once in this many folders: a lock for every folder
// would make the walk's thread wait for the helpers.
constexpr std::size_t kMovesPerSync = 32;

// The last eight samples, one bit each (set: the sample was slow). A decision needs most of
// them: on a busy machine a single open can wait a millisecond for the processor.
constexpr int kMostOfEight = 6;

std::uint8_t Remember(std::uint8_t history, bool slow) {
    return static_cast<std::uint8_t>((history << 1) | (slow ? 1 : 0));
}

int SlowCount(std::uint8_t history) { return std::popcount(history); }

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// True when `ancestor` names a folder on the path to `key` (or the same folder).
bool IsOnPathTo(const WalkKey& ancestor, const WalkKey& key) {
    return ancestor.size() <= key.size() &&
           std::equal(ancestor.begin(), ancestor.end(), key.begin());
}

std::size_t WarmHelpers() {
    const std::size_t processors = platform::UsableProcessors();
    return processors > 1 ? std::min(processors - 1, kMostWarmHelpers) : 0;
}

std::atomic<ReadAheadForTests> test_mode{ReadAheadForTests::kMeasured};

}  // namespace

void SetReadAheadForTests(ReadAheadForTests mode) noexcept { test_mode.store(mode); }

ReadAhead::ReadAhead(const platform::Directory& root, const WalkVisitor& visitor,
                     std::size_t open_folders)
    : visitor_(visitor),
      most_open_(std::max<std::size_t>(open_folders, 1)),
      warm_helpers_(WarmHelpers()) {
    root_.OpenBelow(root, ".");  // our own handle: the helpers may outlive the caller's use
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

std::size_t ReadAhead::OpenFoldersFor(std::size_t budget) {
    return std::clamp<std::size_t>(budget / 4, 1, 256);
}

bool ReadAhead::NoteEntered(std::optional<nanoseconds> own_open) {
    const ReadAheadForTests mode = test_mode.load();
    if (mode == ReadAheadForTests::kNever || !root_.is_open()) return false;
    if (switched_on_ && !active()) {
        switched_on_ = false;  // the helpers paused: measure afresh before starting again
        opens_ = 0;
    }
    if (own_open) opens_ = Remember(opens_, *own_open >= kSlowOpen);
    if (active()) {
        GrowHelpers(reads_slow_.load(std::memory_order_relaxed));
        return false;
    }
    const bool slow = SlowCount(opens_) >= kMostOfEight;
    const bool large = warm_helpers_ > 0 && WalkTime() >= kSmallSiteTime;
    if (!slow && !large && mode != ReadAheadForTests::kAlways) return false;
    active_ = true;
    switched_on_ = true;
    {
        const std::lock_guard lock(mutex_);
        reads_ = slow ? 0xFF : 0;  // slow, as the walk found them
    }
    GrowHelpers(slow || warm_helpers_ == 0);
    return true;
}

nanoseconds ReadAhead::WalkTime() const { return std::chrono::steady_clock::now() - started_; }

// A cold disk answers more reads in flight: as many helpers as that needs. From the cache the
// helpers come a few at a time, doubling each time the walk has taken twice as long: a site
// just past the small ones does not pay for starting a thread on every processor.
void ReadAhead::GrowHelpers(bool cold) {
    std::size_t wanted = warm_helpers_;
    if (cold) {
        wanted = std::max(kColdHelpers, warm_helpers_);
    } else if (test_mode.load() != ReadAheadForTests::kAlways) {
        std::size_t allowed = 2;
        for (nanoseconds at = kSmallSiteTime * 2; allowed < wanted && WalkTime() >= at; at *= 2) {
            allowed *= 2;
        }
        wanted = std::min(wanted, allowed);
    }
    if (helpers_.size() < wanted) Start(wanted - helpers_.size());
}

void ReadAhead::Start(std::size_t helpers) {
    try {
        for (std::size_t i = 0; i < helpers; ++i) helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
        // The system has no thread left for us: the helpers there are do the work.
    }
}

void ReadAhead::Seed(const std::string& relative, const WalkKey& key) { Add(relative, key, false); }

void ReadAhead::MoveTo(const WalkKey& key) {
    DropPassedInHand(key);
    if (++moves_since_sync_ >= kMovesPerSync) Sync(key);
}

void ReadAhead::DropPassedInHand(const WalkKey& key) {
    // Listings of folders the walk went past (it pruned them, or a link led it elsewhere).
    while (!in_hand_.empty() && in_hand_.begin()->first < key) {
        in_hand_entries_ -= in_hand_.begin()->second->entries.size();
        spent_.push_back(std::move(in_hand_.begin()->second));
        in_hand_.erase(in_hand_.begin());
    }
}

// The walk's side, under mutex_: tells the helpers where it is and what it holds, gives back
// the spent listings and takes every listing that is ready.
void ReadAhead::SyncLocked(const WalkKey& key, std::vector<std::unique_ptr<FolderListing>>& freed) {
    moves_since_sync_ = 0;
    position_ = key;
    for (std::unique_ptr<FolderListing>& spent : spent_) {
        (spare_.size() < most_open_ ? spare_ : freed).push_back(std::move(spent));
    }
    spent_.clear();
    while (!ready_.empty()) {
        auto node = ready_.extract(ready_.begin());
        const std::size_t entries = node.mapped()->entries.size();
        ready_entries_ -= entries;
        auto placed = in_hand_.insert(std::move(node));
        if (placed.inserted) {
            in_hand_entries_ += entries;
        } else {
            freed.push_back(std::move(placed.node.mapped()));  // read twice: one is enough
        }
    }
    DropPassedInHand(key);
    walk_held_ = in_hand_.size();
    walk_held_entries_ = in_hand_entries_;
}

void ReadAhead::Sync(const WalkKey& key) {
    std::vector<std::unique_ptr<FolderListing>> freed;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        SyncLocked(key, freed);
        wake = RoomToWake();
    }
    if (wake) work_.notify_all();
}  // what no helper will fill again is freed here, outside the lock

std::unique_ptr<FolderListing> ReadAhead::Take(const WalkKey& key,
                                               std::unique_ptr<FolderListing> spent) {
    if (spent) spent_.push_back(std::move(spent));
    DropPassedInHand(key);
    if (std::unique_ptr<FolderListing> listing = TakeInHand(key)) return listing;
    std::vector<std::unique_ptr<FolderListing>> freed;
    std::unique_lock lock(mutex_);
    for (;;) {
        SyncLocked(key, freed);
        std::unique_ptr<FolderListing> listing = TakeInHand(key);
        const bool reading = std::find(reading_.begin(), reading_.end(), key) != reading_.end();
        if (listing || !reading) {
            if (!listing) {
                // The walk reads it itself; a helper still may, to find its subfolders.
                const auto pending = pending_.find(key);
                if (pending != pending_.end()) pending->second.listed = false;
            }
            const bool wake = RoomToWake();
            lock.unlock();
            if (wake) work_.notify_all();
            return listing;
        }
        if (!pending_.empty() && HasRoom()) {
            // A helper is reading it: rather than wait, the walk reads the next folder waiting,
            // as a helper does. With few processors the helpers alone would be the limit.
            ReadNext(lock);
            continue;
        }
        walk_waiting_ = true;
        landed_.wait(lock);
        walk_waiting_ = false;
    }
}

std::unique_ptr<FolderListing> ReadAhead::TakeInHand(const WalkKey& key) {
    const auto found = in_hand_.find(key);
    if (found == in_hand_.end()) return nullptr;
    std::unique_ptr<FolderListing> listing = std::move(found->second);
    in_hand_entries_ -= listing->entries.size();
    in_hand_.erase(found);
    return listing;
}

void ReadAhead::AddSubfolders(const std::string& relative, const WalkKey& key,
                              const std::vector<std::pair<std::string, std::uint32_t>>& names) {
    if (names.empty()) return;
    std::map<WalkKey, Pending> found;
    for (const auto& [name, index] : names) {
        std::string child = relative + name + platform::kPathSeparator;
        if (child.size() >= kLongestPath) continue;
        WalkKey child_key = key;
        child_key.push_back(index);
        found.emplace(std::move(child_key), Pending{std::move(child), true});
    }
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (!active()) return;
        pending_.merge(found);
        TrimPending();
        wake = idle_helpers_ > 0 && HasRoom();
    }
    if (wake) work_.notify_all();
}

void ReadAhead::TrimPending() {
    while (pending_.size() > kMaxPending) {
        // The folders the walk reaches last wait longest: they make room.
        pending_.erase(std::prev(pending_.end()));
    }
}

void ReadAhead::Add(std::string relative, WalkKey key, bool listed) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        AddLocked(std::move(relative), std::move(key), listed);
        wake = idle_helpers_ > 0 && HasRoom();
    }
    if (wake) work_.notify_one();
}

void ReadAhead::AddLocked(std::string relative, WalkKey key, bool listed) {
    // Too long to open by its path, paused meanwhile (by a helper), or passed already.
    if (relative.size() >= kLongestPath || !active() || Passed(key)) return;
    if (pending_.size() >= kMaxPending) {
        // The folders the walk reaches last wait longest: they make room.
        const auto last = std::prev(pending_.end());
        if (!(key < last->first)) return;
        pending_.erase(last);
    }
    pending_.emplace(std::move(key), Pending{std::move(relative), listed});
}

// Each wake-up is a system call on the walk's thread: the helpers are woken once half of the
// room they filled is free again, not for every listing taken.
bool ReadAhead::RoomToWake() const {
    return idle_helpers_ > 0 && !pending_.empty() &&
           (ready_.size() + reading_.size() + walk_held_) * 2 <= most_open_ &&
           (ready_entries_ + walk_held_entries_) * 2 <= kMostReadyEntries;
}

bool ReadAhead::Passed(const WalkKey& key) const {
    return key < position_ && !IsOnPathTo(key, position_);
}

// What the walk holds counts as it was at its last sync: a little more than it holds now.
bool ReadAhead::HasRoom() const {
    return ready_.size() + reading_.size() + walk_held_ < most_open_ &&
           ready_entries_ + walk_held_entries_ < kMostReadyEntries;
}

void ReadAhead::Help() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_helpers_;
        work_.wait(lock, [this] { return stopping_ || (!pending_.empty() && HasRoom()); });
        --idle_helpers_;
        if (stopping_) return;
        ReadNext(lock);
    }
}

void ReadAhead::ReadNext(std::unique_lock<std::mutex>& lock) {
    const auto next = pending_.begin();
    if (Passed(next->first)) {
        pending_.erase(next);
        return;
    }
    auto node = pending_.extract(next);
    reading_.push_back(node.key());
    std::unique_ptr<FolderListing> listing;
    if (!spare_.empty()) {
        listing = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    // Built outside the lock and spliced in under it: the walk's thread waits for the lock, and
    // so do the other helpers.
    std::map<WalkKey, Pending> found;
    std::map<WalkKey, std::unique_ptr<FolderListing>> landed;
    const auto started = std::chrono::steady_clock::now();
    try {
        if (!ReadOne(node.mapped().relative, node.key(), listing, found)) listing.reset();
    } catch (const std::bad_alloc&) {
        listing.reset();  // the walk reads it itself
        found.clear();
    }
    const nanoseconds took = std::chrono::steady_clock::now() - started;
    const std::size_t entries = listing ? listing->entries.size() : 0;
    if (listing && node.mapped().listed) landed.emplace(node.key(), std::move(listing));
    lock.lock();
    reading_.erase(std::find(reading_.begin(), reading_.end(), node.key()));
    if (!landed.empty() && !Passed(node.key()) && !stopping_) {
        ready_.merge(landed);
        if (landed.empty()) ready_entries_ += entries;  // else read twice: the first stays
    }
    if (active()) pending_.merge(found);
    TrimPending();
    NoteRead(took, entries);
    const bool wake_walk = walk_waiting_;
    const bool wake_helper = !found.empty() && idle_helpers_ > 0 && HasRoom();
    lock.unlock();
    if (wake_walk) landed_.notify_one();
    if (wake_helper) work_.notify_one();
    // Not wanted after all (or not the first of its key): closed outside the lock.
    landed.clear();
    listing.reset();
    lock.lock();
}

void ReadAhead::NoteRead(nanoseconds took, std::size_t entries) {
    const auto slow_after = kSlowRead + kReadPerEntry * static_cast<long long>(entries);
    slow_reads_ = Remember(slow_reads_, took >= slow_after);
    reads_slow_.store(SlowCount(slow_reads_) >= kMostOfEight, std::memory_order_relaxed);
    reads_ = Remember(reads_, took >= kFastRead);
    // With one processor the helpers only pay while the disk is slow: once the cache holds
    // what comes next they stop until the walk finds reads slow again.
    if (warm_helpers_ == 0 && 8 - SlowCount(reads_) >= kMostOfEight &&
        test_mode.load() != ReadAheadForTests::kAlways) {
        active_ = false;
        pending_.clear();
    }
}

bool ReadAhead::ReadOne(const std::string& relative, const WalkKey& key,
                        std::unique_ptr<FolderListing>& listing,
                        std::map<WalkKey, Pending>& found) {
    platform::Directory folder;
    if (folder.OpenBelow(root_, relative.empty() ? "." : relative)) return false;
    if (!listing) listing = std::make_unique<FolderListing>();
    if (!listing->reader.Open(folder)) return false;
    folder.Close();
    listing->reader.Id();  // asked here, off the walk's thread
    listing->entries.Start();
    platform::DirectoryEntry entry;
    for (std::uint32_t index = 0; listing->reader.Next(entry); ++index) {
        if (stopping_.load(std::memory_order_relaxed)) return false;  // the walk is over
        if (IsDotOrDotDot(entry.name) || visitor_.Ignores(entry.name, entry.type)) continue;
        listing->entries.Add(entry.name, entry.type, index, entry.serial);
        // Only plain folders: a link is left to the walk, which decides where links may lead,
        // and nothing else is ever opened (a FIFO would block the helper).
        if (entry.type != platform::EntryType::kDirectory) continue;
        std::string child = relative + std::string(entry.name) + platform::kPathSeparator;
        if (child.size() >= kLongestPath) continue;
        WalkKey child_key = key;
        child_key.push_back(index);
        found.emplace(std::move(child_key), Pending{std::move(child), true});
    }
    listing->failed = listing->reader.failed();
    listing->error = listing->reader.error();
    return true;
}

}  // namespace velmora
