#pragma once

#include <string>

namespace velmora::testing {

// A chain of `depth` folders, each named `folder_name` and holding one empty file `file_name`,
// below the existing folder `top`: deeper than any path the system accepts whole. Built and
// removed one folder at a time through descriptors, so its depth is unlimited; the destructor
// removes exactly what the constructor made (throws std::runtime_error when it cannot build).
class FolderChain {
  public:
    FolderChain(std::string top, int depth, std::string folder_name, std::string file_name);
    ~FolderChain();
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

  private:
    std::string top_;
    int depth_;
    std::string folder_name_;
    std::string file_name_;
};

}  // namespace velmora::testing
