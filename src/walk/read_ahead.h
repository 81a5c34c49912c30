#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/directory.h"
#include "walk/held_entries.h"
#include "walk/walker.h"

namespace velmora {

// Where a folder comes in a depth-first walk: the position of each folder on its path among
// its parent's entries, in the order the file system gives them. Compared as sequences, these
// keys sort folders in the order the walk reaches them.
using WalkKey = std::vector<std::uint32_t>;

// A folder a helper has read whole, for the walk to take over as if it had read it itself.
struct FolderListing {
    platform::DirectoryReader reader;  // still open, read to the end, its Id() asked
    HeldEntries entries;  // every entry but ".", ".." and those the visitor ignores, with its index
    bool failed = false;  // reading stopped early; `error` is the system's reason
    std::error_code error;
};

// Reads the folders a depth-first walk reaches next on helper threads, so that the walk spends
// its time on the entries and not in the system: each folder is opened, read whole and handed
// to the walk still open (Take), the walk keeping its own order, decisions and output. On a cold
// disk the many reads in flight also hide the disk's wait. The helpers never follow links,
// skip the names the visitor keeps them out of, and go ahead of the walk only so far: the
// folders they hold open and the entries they hold are bounded. They start once a walk is
// larger than a small site (or its own folder opens are slow) and are all joined by the
// destructor (also when the walk ends by an exception).
class ReadAhead {
  public:
    // Folders further below the root than this many bytes are left to the walk: the helpers
    // open folders by their path below the root, and the system refuses longer ones.
    static constexpr std::size_t kLongestPath = 4096;

    // `root` is the walk's open root folder; `visitor` tells which folders are worth reading
    // (WalkVisitor::Ignores, asked on the helper threads); `open_folders` is how many
    // folders the helpers may hold open for the walk at once.
    ReadAhead(const platform::Directory& root, const WalkVisitor& visitor,
              std::size_t open_folders);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // How many folders a walk whose descriptor budget is `budget` lets the helpers hold open.
    static std::size_t OpenFoldersFor(std::size_t budget);

    // The walk has entered a folder: `own_open` is how long opening it took the walk, or
    // nullopt when it took the helpers' listing. Returns true when the helpers have just been
    // switched on: the walk then calls Seed for each folder on its path.
    bool NoteEntered(std::optional<std::chrono::nanoseconds> own_open);
    bool active() const { return active_.load(std::memory_order_relaxed); }
    // Whether helpers were ever started, so that listings may be waiting (see Take).
    bool started() const { return !helpers_.empty(); }

    // A folder the walk is inside (`relative` below the root, ending with a separator, "" for
    // the root): the helpers read it again, only to go on from its subfolders.
    void Seed(const std::string& relative, const WalkKey& key);
    // The walk has read the folder at `key` (`relative` below the root) itself: the helpers
    // go on from its plain subfolders `names`, each with its index among the folder's entries.
    void AddSubfolders(const std::string& relative, const WalkKey& key,
                       const std::vector<std::pair<std::string, std::uint32_t>>& names);
    // The walk has entered the folder at `key`: folders before it are no longer worth reading.
    void MoveTo(const WalkKey& key);
    // The listing of the folder at `key`, waiting while a helper reads it; nullptr when no
    // helper has read it (the walk reads it itself). `spent`, a listing taken before and
    // emptied (its reader closed), is kept for the helpers to fill again: its buffers are
    // reused, and freed off the walk's thread.
    std::unique_ptr<FolderListing> Take(const WalkKey& key,
                                        std::unique_ptr<FolderListing> spent = nullptr);

  private:
    struct Pending {
        std::string relative;
        bool listed = true;  // false: read only for its subfolders (Seed)
    };

    void Start(std::size_t helpers);
    void GrowHelpers(bool cold);
    std::chrono::nanoseconds WalkTime() const;
    void Help();
    // Reads the first folder waiting and hands its listing and subfolders over; called with
    // `lock` held and pending_ not empty, returns with it held.
    void ReadNext(std::unique_lock<std::mutex>& lock);
    void NoteRead(std::chrono::nanoseconds took, std::size_t entries);  // under mutex_
    // Reads the folder into `listing` (made when null) and its subfolders into `found`; false
    // when it could not be opened or the walk is over.
    bool ReadOne(const std::string& relative, const WalkKey& key,
                 std::unique_ptr<FolderListing>& listing, std::map<WalkKey, Pending>& found);
    void Add(std::string relative, WalkKey key, bool listed);
    void AddLocked(std::string relative, WalkKey key, bool listed);  // under mutex_
    bool RoomToWake() const;                                         // under mutex_
    void TrimPending();                                              // under mutex_
    // The walk's thread: its listings in hand, and its syncs with the helpers.
    void DropPassedInHand(const WalkKey& key);
    std::unique_ptr<FolderListing> TakeInHand(const WalkKey& key);
    void Sync(const WalkKey& key);
    void SyncLocked(const WalkKey& key,
                    std::vector<std::unique_ptr<FolderListing>>& freed);  // under mutex_
    bool Passed(const WalkKey& key) const;                                // under mutex_
    bool HasRoom() const;                                                 // under mutex_

    const WalkVisitor& visitor_;
    platform::Directory root_;
    const std::size_t most_open_;     // listings held and folders being read, together
    const std::size_t warm_helpers_;  // helpers while the cache serves the reads
    std::atomic<bool> active_{false};
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::uint8_t opens_ = 0;               // the walk's last folder opens, a bit set for a slow one
    bool switched_on_ = false;             // by the walk, since it last saw the helpers pause
    std::atomic<bool> reads_slow_{false};  // most of the helpers' last reads waited on the disk

    std::mutex mutex_;
    std::condition_variable work_;        // helpers wait for folders to read and for room
    std::condition_variable landed_;      // the walk waits for a listing being read
    std::map<WalkKey, Pending> pending_;  // folders to read, in walk order
    std::map<WalkKey, std::unique_ptr<FolderListing>> ready_;  // read, for the walk to take
    std::vector<WalkKey> reading_;                             // being read by the helpers
    std::vector<std::unique_ptr<FolderListing>> spare_;        // emptied, to fill again
    std::size_t ready_entries_ = 0;                            // held by ready_
    bool walk_waiting_ = false;                                // in Take, for a listing
    std::size_t idle_helpers_ = 0;                             // waiting for work or room
    std::size_t walk_held_ = 0;          // in_hand_'s size at the walk's last sync
    std::size_t walk_held_entries_ = 0;  // and its entries

    // The walk's thread only: listings taken from ready_ at a sync, not entered yet, and
    // listings spent, to give back at the next sync.
    std::map<WalkKey, std::unique_ptr<FolderListing>> in_hand_;
    std::size_t in_hand_entries_ = 0;
    std::vector<std::unique_ptr<FolderListing>> spent_;
    std::size_t moves_since_sync_ = 0;
    WalkKey position_;                   // the walk's current folder
    std::uint8_t reads_ = 0;             // the helpers' last folder reads, a bit set for a slow one
    std::uint8_t slow_reads_ = 0;        // the same, a bit set for one that waited on the disk
    std::atomic<bool> stopping_{false};  // set under mutex_, read without it while reading
    std::vector<std::thread> helpers_;   // the walk's thread only
};

}  // namespace velmora
