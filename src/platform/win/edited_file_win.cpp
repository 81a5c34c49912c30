// Windows side of the files edited for the user (robots.txt): read without following a link,
// and the folder lock that keeps two runs from losing each other's edit.

#include <algorithm>
#include <string>
#include <utility>

#include "platform/new_file.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"

namespace velmora::platform {
namespace {

FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {.device = info.dwVolumeSerialNumber,
            .inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
            .size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
            .modified_ns = static_cast<std::int64_t>(
                (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                info.ftLastWriteTime.dwLowDateTime)};
}

std::error_code ReadAll(HANDLE file, std::size_t size, std::size_t max_bytes, EditedFile& out) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
        if (!::ReadFile(file, bytes.data() + done, chunk, &got, nullptr)) return LastError();
        if (got == 0) break;  // it shrank meanwhile
        done += got;
    }
    bytes.resize(done);
    if (bytes.size() > max_bytes) {
        out.too_large = true;
        return {};
    }
    out.bytes = std::move(bytes);
    return {};
}

}  // namespace

std::error_code ReadEditedFile(const Directory& folder, const std::string& name,
                               std::size_t max_bytes, EditedFile& file) {
    file = EditedFile{};
    const std::wstring path = SystemPath(FullPathOf(folder)) + ToWide(name);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
        return WindowsError(error);
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const UniqueHandle opened = OpenForAttributes(path);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!opened || !::GetFileInformationByHandle(opened.get(), &info)) {
            file.kind = EditedKind::kDanglingLink;
        } else {
            file.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
                                ::GetFileType(opened.get()) != FILE_TYPE_DISK
                            ? EditedKind::kLinkToOther
                            : EditedKind::kLink;
        }
        return {};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.kind = EditedKind::kFolder;
        return {};
    }
    const UniqueHandle handle(::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) return LastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
        file.kind = EditedKind::kOther;
        return {};
    }
    if (!::GetFileInformationByHandle(handle.get(), &info)) return LastError();
    file.kind = EditedKind::kRegular;
    file.stamp = StampOf(info);
    file.links = info.nNumberOfLinks;
    // A read-only file is replaced and stays read-only, as a list is (NewFile::Publish).
    if (file.stamp.size > max_bytes) {
        file.too_large = true;
        return {};
    }
    return ReadAll(handle.get(), static_cast<std::size_t>(file.stamp.size), max_bytes, file);
}

struct FolderLock::State {
    HANDLE mutex = nullptr;
    bool owned = false;
    ~State() {
        if (owned) ::ReleaseMutex(mutex);
        if (mutex != nullptr) ::CloseHandle(mutex);
    }
};

FolderLock::FolderLock() : state_(std::make_unique<State>()) {}

FolderLock::~FolderLock() = default;

std::error_code FolderLock::TryLock(const Directory& folder, bool& taken) {
    taken = false;
    if (state_->mutex == nullptr) {
        // A mutex name may not hold "\\" nor be longer than MAX_PATH: a hash of the folder's
        // full path, in one letter case as NTFS compares names (FNV-1a: the same in every run).
        std::wstring folder_name = FullPathOf(folder);
        ::CharLowerBuffW(folder_name.data(), static_cast<DWORD>(folder_name.size()));
        std::uint64_t hash = 14695981039346656037ull;
        for (const wchar_t c : folder_name) {
            hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
        }
        const std::wstring name = L"Local\\velmora-folder-" + std::to_wstring(hash);
        state_->mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (state_->mutex == nullptr) return LastError();
    }
    const DWORD result = ::WaitForSingleObject(state_->mutex, 0);
    // An abandoned mutex was held by a run that ended without releasing it: ours now.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
        state_->owned = true;
        taken = true;
        return {};
    }
    return result == WAIT_TIMEOUT ? std::error_code() : LastError();
}

}  // namespace velmora::platform
