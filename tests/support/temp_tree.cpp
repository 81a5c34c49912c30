#include "support/temp_tree.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace velmora::testing {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("TempTree: " + what + " '" + path + "'");
}

// UTF-8 text to a path and back. The std::string forms would go through the ANSI code page on
// Windows and lose every letter it lacks.
fs::path ToPath(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string ToUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path TempBase() {
#if !defined(_WIN32)
    if (const char* base = std::getenv("TMPDIR"); base != nullptr && *base != '\0') return base;
    return "/tmp";
#else
    return fs::temp_directory_path();
#endif
}

}  // namespace

std::string MemoryBackedBase() {
#if !defined(_WIN32)
    if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
#endif
    return ToUtf8(TempBase());
}

TempTree::TempTree() : TempTree(ToUtf8(TempBase())) {}

TempTree::TempTree(const std::string& base_folder) {
    const fs::path base = ToPath(base_folder);
    std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        const fs::path candidate = base / ("velmora-test-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            root_ = ToUtf8(candidate) + static_cast<char>(fs::path::preferred_separator);
        }
    }
    if (root_.empty()) Fail("cannot create a folder in", base_folder);
}

TempTree::~TempTree() {
    std::error_code error;
    // A test may have locked folders; open them again so that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(
             ToPath(root_), fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(ToPath(root_), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(ToPath(root_), error);
}

std::string TempTree::Path(std::string_view relative) const {
    std::string path = root_ + std::string(relative);
    for (std::size_t i = root_.size(); i < path.size(); ++i) {
        if (path[i] == '/') path[i] = static_cast<char>(fs::path::preferred_separator);
    }
    return path;
}

void TempTree::MakeDir(std::string_view relative) const {
    std::error_code error;
    fs::create_directories(ToPath(Path(relative)), error);
    if (error) Fail("cannot create folder", Path(relative));
}

void TempTree::WriteFile(std::string_view relative, std::string_view content) const {
    const fs::path path = ToPath(Path(relative));
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) Fail("cannot write", Path(relative));
}

void TempTree::MakeSymlink(std::string_view relative, std::string_view target) const {
    std::error_code error;
    fs::create_symlink(ToPath(target), ToPath(Path(relative)), error);
    if (error) Fail("cannot create link", Path(relative));
}

void TempTree::SetMode(std::string_view relative, unsigned mode) const {
    std::error_code error;
    fs::permissions(ToPath(Path(relative)), static_cast<fs::perms>(mode & 07777U),
                    fs::perm_options::replace, error);
    if (error) Fail("cannot change mode of", Path(relative));
}

std::optional<std::string> TempTree::ReadFile(std::string_view relative) const {
    std::ifstream in(ToPath(Path(relative)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempTree::Exists(std::string_view relative) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(ToPath(Path(relative)), error));
}

void TempTree::SetModificationTime(std::string_view relative, long long seconds) const {
    std::error_code error;
    fs::last_write_time(
        ToPath(Path(relative)),
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{seconds}}),
        error);
    if (error) Fail("cannot set the modification time of", Path(relative));
}

unsigned TempTree::Mode(std::string_view relative) const {
    std::error_code error;
    const fs::file_status status = fs::status(ToPath(Path(relative)), error);
    if (error) Fail("cannot stat", Path(relative));
    return static_cast<unsigned>(status.permissions()) & 07777U;
}

std::vector<std::string> TempTree::Names(std::string_view relative_folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ToPath(Path(relative_folder)))) {
        names.push_back(ToUtf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool SystemMakesLinks() {
    static const bool makes_links = [] {
        const TempTree probe;
        std::error_code error;
        fs::create_symlink("target", ToPath(probe.Path("link")), error);
        return !error;
    }();
    return makes_links;
}

}  // namespace velmora::testing
