#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::testing {

// A fresh folder under $TMPDIR (or /tmp; on Windows the user's temporary folder) for one test's
// small world, removed with everything in
// it (permissions restored first) when the object goes. Paths given to the members are relative
// to root(); every failure to build the tree throws std::runtime_error.
class TempTree {
  public:
    TempTree();
    // The folder is made below `base` instead (an existing folder).
    explicit TempTree(const std::string& base);
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder itself (UTF-8), ending with the platform's separator ("/"; "\\" on Windows).
    const std::string& root() const { return root_; }
    // root() + `relative`, whose "/" become the platform's separator.
    std::string Path(std::string_view relative) const;

    // Creates the folder and any missing parents.
    void MakeDir(std::string_view relative) const;
    // Creates or overwrites a file (parents created) holding exactly `content`.
    void WriteFile(std::string_view relative, std::string_view content = {}) const;
    // Creates the symbolic link `relative` pointing at `target` (taken literally).
    void MakeSymlink(std::string_view relative, std::string_view target) const;
    void SetMode(std::string_view relative, unsigned mode) const;
    // Sets the last modification time, in whole seconds since 1970-01-01 UTC.
    void SetModificationTime(std::string_view relative, long long seconds) const;

    // The file's bytes; nullopt when it cannot be read.
    std::optional<std::string> ReadFile(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Permission bits (07777) of the file, links followed. On Windows only the read-only
    // attribute maps onto them.
    unsigned Mode(std::string_view relative) const;
    // Names in the folder (default: the root), sorted, "." and ".." left out.
    std::vector<std::string> Names(std::string_view relative_folder = {}) const;

  private:
    std::string root_;
};

// True when this system lets the tests make symbolic links (Wine cannot).
bool SystemMakesLinks();

// A folder in memory (/dev/shm) when the machine has one, else $TMPDIR or /tmp: for trees of
// many thousand folders, whose removal from a disk that discards freed blocks takes minutes.
std::string MemoryBackedBase();

}  // namespace velmora::testing

// Skips the calling test where the system cannot make the symbolic links it needs.
#define VELMORA_SKIP_WITHOUT_LINKS()                              \
    if (!::velmora::testing::SystemMakesLinks()) {                \
        GTEST_SKIP() << "this system cannot make symbolic links"; \
    }
