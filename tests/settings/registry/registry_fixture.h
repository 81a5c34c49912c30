#pragma once

#include <windows.h>

#include <string>

namespace velmora::testing {

// A key of its own under HKEY_CURRENT_USER\Software\Kestrune\VelmoraTests for one test, removed
// with everything below it when the test ends.
class ScratchRegistryKey {
  public:
    ScratchRegistryKey();
    ~ScratchRegistryKey();
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    // The key's path below HKEY_CURRENT_USER, without a trailing "\".
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace velmora::testing
