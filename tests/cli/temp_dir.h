#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::cli::testing {

// A fresh empty folder under the system's temporary folder, removed with everything in it when
// the object goes. Throws std::filesystem::filesystem_error when it cannot be made.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file at `relative`, making the folders above it.
    void AddFile(const std::filesystem::path& relative, std::string_view bytes = {}) const;
    // The bytes of the file at `relative`; throws std::runtime_error when it cannot be read.
    std::string ReadFile(const std::filesystem::path& relative) const;

  private:
    std::filesystem::path path_;
};

}  // namespace velmora::cli::testing
