#include "support/temp_tree.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace velmora::testing {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("TempTree: " + what + " '" + path + "'");
}

std::string DefaultBase() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

std::string MemoryBackedBase() {
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : DefaultBase();
}

TempTree::TempTree() : TempTree(DefaultBase()) {}

TempTree::TempTree(const std::string& base) {
    std::string pattern = base + "/velmora-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create", pattern);
    root_ = pattern + "/";
}

TempTree::~TempTree() {
    std::error_code error;
    // A test may have locked folders; open them again so that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
}

void TempTree::MakeDir(std::string_view relative) const {
    std::error_code error;
    fs::create_directories(Path(relative), error);
    if (error) Fail("cannot create folder", Path(relative));
}

void TempTree::WriteFile(std::string_view relative, std::string_view content) const {
    const fs::path path = Path(relative);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) Fail("cannot write", path.string());
}

void TempTree::MakeSymlink(std::string_view relative, std::string_view target) const {
    std::error_code error;
    fs::create_symlink(fs::path(target), Path(relative), error);
    if (error) Fail("cannot create link", Path(relative));
}

void TempTree::SetMode(std::string_view relative, unsigned mode) const {
    if (::chmod(Path(relative).c_str(), static_cast<mode_t>(mode)) != 0) {
        Fail("cannot change mode of", Path(relative));
    }
}

std::optional<std::string> TempTree::ReadFile(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempTree::Exists(std::string_view relative) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(Path(relative), error));
}

unsigned TempTree::Mode(std::string_view relative) const {
    struct stat info {};
    if (::stat(Path(relative).c_str(), &info) != 0) Fail("cannot stat", Path(relative));
    return static_cast<unsigned>(info.st_mode) & 07777U;
}

std::vector<std::string> TempTree::Names(std::string_view relative_folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path(relative_folder))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora::testing
