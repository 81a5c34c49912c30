#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/directory.h"
#include "walk/walker.h"

namespace velmora {

// Where a folder comes in a depth-first walk: the position of each folder on its path among
// its parent's entries, in the order the file system gives them. Compared as sequences, these
// keys sort folders in the order the walk reaches them.
using WalkKey = std::vector<std::uint32_t>;

// Reads folders just ahead of a depth-first walk on helper threads, so that on a cold disk the
// walk finds them in the system's cache. The walk keeps its own order and output; the helpers
// only read, never follow links, skip the names the visitor keeps them out of, and hold one folder
// open at a time each. They start when the walk's own folder reads are slow and are all joined by
// the destructor (also when the walk ends by an exception).

class ReadAhead {
  public:
    // Folders further below the root than this many bytes are left to the walk: the helpers
    // open folders by their path below the root, and the system refuses longer ones.
    static constexpr std::size_t kLongestPath = 4096;

    // `root` is the walk's open root folder; `visitor` tells which folders are worth reading
    // (WalkVisitor::MayReadAhead, asked on the helper threads).
    ReadAhead(const platform::Directory& root, const WalkVisitor& visitor);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // How long the walk took to open a folder. Returns true when read-ahead has just been
    // switched on: the walk then calls Seed for each folder on its path.
    bool NoteOpen(std::chrono::nanoseconds elapsed);
    bool active() const { return active_.load(std::memory_order_relaxed); }

    // A folder the walk is inside (`relative` below the root, ending with a separator, "" for
    // the root): the helpers read it again and go on from its subfolders.
    void Seed(const std::string& relative, const WalkKey& key);
    // The walk has entered the folder at `key`: folders before it are no longer worth reading.
    void MoveTo(const WalkKey& key);

  private:
    void Start();
    void Help();
    void ReadOne(platform::DirectoryReader& reader, const std::string& relative,
                 const WalkKey& key);
    void Add(std::string relative, WalkKey key);

    const WalkVisitor& visitor_;
    platform::Directory root_;
    std::atomic<bool> active_{false};
    std::uint8_t opens_ = 0;    // the walk's last folder opens, a bit set for a slow one
    bool switched_on_ = false;  // by the walk, since it last saw the helpers pause

    std::mutex mutex_;
    std::condition_variable work_;
    std::map<WalkKey, std::string> pending_;  // folders to read, in walk order
    WalkKey position_;                        // the walk's current folder
    std::uint8_t reads_ = 0;             // the helpers' last folder reads, a bit set for a slow one
    std::atomic<bool> stopping_{false};  // set under mutex_, read without it while reading
    std::vector<std::thread> helpers_;
};

}  // namespace velmora
