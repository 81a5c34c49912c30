#include "walk/read_ahead.h"

#include <algorithm>
#include <bit>

#include "platform/paths.h"
#include "walk/read_ahead_test_seam.h"

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Measured on this project's 1M-entry tree (bench/README.md): a folder open takes a few
// microseconds from the cache and hundreds from a cold disk.
constexpr nanoseconds kSlowOpen = microseconds(100);  // most of the walk's: helpers start
constexpr nanoseconds kFastRead = microseconds(25);   // most of the helpers' reads: they pause

// Helper threads: more reads in flight hide more of the disk's wait (bench/README.md).
constexpr std::size_t kHelpers = 8;

// Folders waiting to be read: enough to stay well ahead of the walk, small in memory.
constexpr std::size_t kMaxPending = 4096;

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

std::atomic<bool> always_read_ahead{false};

}  // namespace

void AlwaysReadAhead(bool always) noexcept { always_read_ahead.store(always); }

ReadAhead::ReadAhead(const platform::Directory& root, const WalkVisitor& visitor)
    : visitor_(visitor) {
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

bool ReadAhead::NoteOpen(nanoseconds elapsed) {
    if (switched_on_ && !active_.load(std::memory_order_relaxed)) {
        switched_on_ = false;  // the helpers paused: measure afresh before starting again
        opens_ = 0;
    }
    opens_ = Remember(opens_, elapsed >= kSlowOpen || always_read_ahead.load());
    if (active_.load(std::memory_order_relaxed) || SlowCount(opens_) < kMostOfEight ||
        !root_.is_open()) {
        return false;
    }
    active_ = true;
    switched_on_ = true;
    {
        const std::lock_guard lock(mutex_);
        reads_ = 0xFF;  // slow, as the walk found them
    }
    if (helpers_.empty()) Start();
    return true;
}

void ReadAhead::Start() {
    for (std::size_t i = 0; i < kHelpers; ++i) helpers_.emplace_back([this] { Help(); });
}

void ReadAhead::Seed(const std::string& relative, const WalkKey& key) { Add(relative, key); }

void ReadAhead::MoveTo(const WalkKey& key) {
    const std::lock_guard lock(mutex_);
    position_ = key;
}

void ReadAhead::Add(std::string relative, WalkKey key) {
    if (relative.size() >= kLongestPath) return;
    {
        const std::lock_guard lock(mutex_);
        // Paused meanwhile (by another helper), or enough in hand.
        if (!active_.load(std::memory_order_relaxed) || pending_.size() >= kMaxPending) return;
        pending_.emplace(std::move(key), std::move(relative));
    }
    work_.notify_one();
}

void ReadAhead::Help() {
    platform::DirectoryReader reader;
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        auto next = pending_.begin();
        // Folders the walk has already passed are dropped; its own path is read again for the
        // subfolders still to come.
        if (next->first < position_ && !IsOnPathTo(next->first, position_)) {
            pending_.erase(next);
            continue;
        }
        WalkKey key = next->first;
        const std::string relative = std::move(next->second);
        pending_.erase(next);
        lock.unlock();
        const auto started = std::chrono::steady_clock::now();
        ReadOne(reader, relative, key);
        const nanoseconds took = std::chrono::steady_clock::now() - started;
        lock.lock();
        reads_ = Remember(reads_, took >= kFastRead);
        if (8 - SlowCount(reads_) >= kMostOfEight && !always_read_ahead.load()) {
            // The cache holds what comes next: stop until the walk finds reads slow again.
            active_ = false;
            pending_.clear();
        }
    }
}

void ReadAhead::ReadOne(platform::DirectoryReader& reader, const std::string& relative,
                        const WalkKey& key) {
    platform::Directory folder;
    if (folder.OpenBelow(root_, relative.empty() ? "." : relative)) return;
    if (!reader.Open(folder)) return;
    folder.Close();
    std::vector<std::pair<std::string, WalkKey>> found;
    platform::DirectoryEntry entry;
    for (std::uint32_t index = 0; reader.Next(entry); ++index) {
        if (stopping_.load(std::memory_order_relaxed)) break;  // the walk is over
        // Only plain folders: a link is left to the walk, which decides where links may lead,
        // and nothing else is ever opened (a FIFO would block the helper).
        if (entry.type != platform::EntryType::kDirectory) continue;
        if (IsDotOrDotDot(entry.name) || !visitor_.MayReadAhead(entry.name)) continue;
        WalkKey child = key;
        child.push_back(index);
        found.emplace_back(relative + std::string(entry.name) + platform::kPathSeparator,
                           std::move(child));
    }
    reader.Close();
    for (auto& [child_relative, child_key] : found) {
        Add(std::move(child_relative), std::move(child_key));
    }
}

}  // namespace velmora
