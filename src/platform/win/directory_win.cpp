// Windows side of directory.h: open folders and the directory reader (FindFirstFileExW).
//
// Windows has no openat in its documented API, so an open folder is its full path; a
// DirectoryReader keeps its folder's "\\?\" path and a find handle.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/utf16.h"
#include "platform/win/win_state.h"
#include "platform/windows_entry.h"

namespace velmora::platform {
namespace {

std::wstring WithTrailingSeparator(std::wstring path) {
    if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
    return path;
}

// Length of the root of a "\\?\" path with its separator: "\\?\C:\" or
// "\\?\UNC\server\share\".
std::size_t RootLength(const std::wstring& path) {
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    std::size_t separators = 1;  // "\\?\C:\": one after the prefix
    std::size_t start = 4;
    if (path.starts_with(kUnc)) {
        separators = 2;  // after the server and after the share
        start = kUnc.size();
    }
    std::size_t at = start;
    for (std::size_t i = 0; i < separators; ++i) {
        at = path.find(L'\\', at);
        if (at == std::wstring::npos) return path.size();
        ++at;
    }
    return at;
}

bool IsOutOfHandles(DWORD error) {
    return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
           error == ERROR_NO_SYSTEM_RESOURCES;
}

std::error_code OpenFolder(const std::wstring& path, Directory::State& state) {
    std::wstring full = FullPath(path);
    if (full.empty()) return LastError();
    full = WithTrailingSeparator(std::move(full));
    const UniqueHandle handle = OpenForAttributes(SystemPath(full));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !::GetFileInformationByHandle(handle.get(), &info)) return LastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return WindowsError(ERROR_DIRECTORY);
    }
    state.full = std::move(full);
    return {};
}

}  // namespace

// ---- Directory ----

std::error_code Directory::Open(const std::string& path) {
    Close();
    auto state = std::make_shared<State>();
    if (std::error_code error = OpenFolder(ToWide(path), *state)) return error;
    state_ = std::move(state);
    return {};
}

std::error_code Directory::OpenBelow(const Directory& base, const std::string& relative) {
    auto state = std::make_shared<State>();
    // The full path resolves "." and ".." as openat would; the "\\?\" form would not.
    if (std::error_code error = OpenFolder(FullPathOf(base) + ToWide(relative), *state)) {
        return error;
    }
    state_ = std::move(state);
    return {};
}

// ---- DirectoryReader ----

struct DirectoryReader::State {
    std::wstring path;  // "\\?\" form, ends with "\"
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool open = false;
    bool data_pending = false;  // `data` holds an entry that Next has not given yet
    bool failed = false;
    std::error_code error;  // of the last open or read that failed
    bool at_end = false;
    std::string name;  // of the entry in `data` that Next gave last
    std::optional<DirectoryId> id;

    ~State() { CloseFind(); }

    void CloseFind() {
        if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
        find = INVALID_HANDLE_VALUE;
    }

    OpenStatus Start(std::wstring folder_path) {
        CloseFind();
        open = false;
        failed = false;
        at_end = false;
        data_pending = false;
        id.reset();
        path = WithTrailingSeparator(std::move(folder_path));
        const std::wstring pattern = path + L"*";
        // Basic info skips the 8.3 names; the large fetch asks for many entries per call.
        find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                  nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find != INVALID_HANDLE_VALUE) {
            data_pending = true;
            open = true;
            return OpenStatus::kOpened;
        }
        const DWORD code = ::GetLastError();
        error = WindowsError(code);
        if (IsOutOfHandles(code)) return OpenStatus::kNoHandles;
        // A drive's root has no "." and "..": when it is empty nothing matches at all.
        if (code == ERROR_FILE_NOT_FOUND) {
            const UniqueHandle folder = OpenForAttributes(path);
            BY_HANDLE_FILE_INFORMATION info{};
            if (folder && ::GetFileInformationByHandle(folder.get(), &info) &&
                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                at_end = true;
                open = true;
                return OpenStatus::kOpened;
            }
        }
        path.clear();
        return OpenStatus::kFailed;
    }
};

DirectoryReader::DirectoryReader() : state_(std::make_shared<State>()) {}

bool DirectoryReader::Open(const std::string& path) {
    Close();
    const std::wstring full = FullPath(ToWide(path));
    if (full.empty()) {
        state_->error = LastError();
        return false;
    }
    return state_->Start(SystemPath(full)) == OpenStatus::kOpened;
}

bool DirectoryReader::Open(const Directory& folder) {
    Close();
    if (!folder.is_open()) {
        state_->error = WindowsError(ERROR_INVALID_HANDLE);
        return false;
    }
    return state_->Start(SystemPath(FullPathOf(folder))) == OpenStatus::kOpened;
}

OpenStatus DirectoryReader::OpenChild(const DirectoryReader& parent, const char* name) {
    const std::wstring child = parent.state_->path + ToWide(name);
    Close();
    return state_->Start(child);
}

OpenStatus DirectoryReader::OpenParent(const DirectoryReader& child) {
    std::wstring path = child.state_->path;  // "\\?\C:\a\b\"
    Close();
    // A root is its own parent, as "/.." is "/".
    if (path.size() > RootLength(path)) {
        path.pop_back();
        path.resize(path.rfind(L'\\') + 1);
    }
    return state_->Start(path);
}

void DirectoryReader::Close() {
    state_->CloseFind();
    state_->open = false;
    state_->data_pending = false;
}

// A find handle keeps no buffer of ours: releasing is closing.
void DirectoryReader::CloseAndRelease() { Close(); }

bool DirectoryReader::is_open() const { return state_->open; }

bool DirectoryReader::failed() const { return state_->failed; }

std::error_code DirectoryReader::error() const { return state_->error; }

bool DirectoryReader::Next(DirectoryEntry& entry) {
    State& s = *state_;
    if (!s.open || s.find == INVALID_HANDLE_VALUE || s.at_end || s.failed) return false;
    if (!s.data_pending) {
        if (!::FindNextFileW(s.find, &s.data)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_NO_MORE_FILES) {
                s.at_end = true;
            } else {
                s.failed = true;
                s.error = WindowsError(code);
            }
            return false;
        }
    }
    s.data_pending = false;
    s.name = FromWide(s.data.cFileName);
    entry.name = s.name;
    entry.type = windows_entry::FoundEntryType(s.data.dwFileAttributes, s.data.dwReserved0);
    return true;
}

EntryType DirectoryReader::Resolve(const char* name) const {
    // Only the system follows a link: open what it leads to, for its attributes only (no data
    // is read or written), and ask the handle what it is.
    const UniqueHandle handle = OpenForAttributes(state_->path + ToWide(name));
    if (!handle) return EntryType::kMissing;
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) return EntryType::kOther;  // pipe, device
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.get(), &info)) return EntryType::kMissing;
    // The link's end is no link any more; any reparse point there is one that holds data.
    return windows_entry::FoundEntryType(
        info.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_REPARSE_POINT}, 0);
}

std::optional<std::int64_t> DirectoryReader::ModificationTime(const char* name) const {
    const State& s = *state_;
    // The entry Next gave last: the find data already holds its time, unless it is a link,
    // whose target's time counts.
    if (s.open && !s.data_pending && !s.at_end && !s.failed && s.name == name && !IsLink(s.data)) {
        return UnixSeconds(s.data.ftLastWriteTime);
    }
    return ModificationTimeOf(s.path + ToWide(name));
}

KeptFolder::KeptFolder() : state_(std::make_shared<State>()) {}

std::optional<std::int64_t> KeptFolder::ModificationTime(const char* name) const {
    return ModificationTimeOf(state_->path + ToWide(name));
}

std::unique_ptr<KeptFolder> DirectoryReader::Keep() const {
    // A path keeps nothing open: the folder is found again by it.
    if (!state_->open) return nullptr;
    auto kept = std::make_unique<KeptFolder>();
    kept->state().path = state_->path;
    return kept;
}

std::optional<DirectoryId> DirectoryReader::Id() {
    State& s = *state_;
    if (!s.id && !s.path.empty()) {
        // The volume serial number and file index name a folder however it was reached,
        // through a junction or a directory link included.
        const UniqueHandle handle = OpenForAttributes(s.path);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle && ::GetFileInformationByHandle(handle.get(), &info)) {
            s.id = DirectoryId{info.dwVolumeSerialNumber,
                               (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        }
    }
    return s.id;
}

bool DirectoryReader::IsEntryOf(const DirectoryReader& parent,
                                const std::optional<DirectoryId>& /*parent_id*/,
                                const DirectoryEntry& entry) {
    // Readers find folders by path: the same path is the folder OpenChild would find.
    return !parent.state_->path.empty() &&
           state_->path == parent.state_->path + ToWide(entry.name) + L'\\';
}

}  // namespace velmora::platform
