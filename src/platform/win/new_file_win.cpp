// Windows side of new_file.h: a new file that replaces its target in one step (MoveFileExW),
// and the lookup of that target through links.

#include <aclapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/random_name.h"
#include "platform/replace_target.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"
#include "platform/windows_entry.h"
#include "platform/windows_path.h"

namespace velmora::platform {
namespace {

// Attributes an old list passes on to the new one at once. Read-only comes last, in Publish:
// the new file is still being written until then.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

const std::string& ThisHostTag() {
    static const std::string tag = [] {
        std::array<wchar_t, 256> name{};
        DWORD size = static_cast<DWORD>(name.size());
        if (!::GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size)) {
            return HostTag("");
        }
        return HostTag(FromWide(std::wstring_view(name.data(), size)));
    }();
    return tag;
}

// True only when the system says that no process has this id, or that the one with it has
// ended (a handle someone still holds keeps an ended process's id taken). A process of another
// user exists: opening it is denied.
bool ProcessIsGone(std::uint64_t id) {
    if (id == 0 || id > 0xFFFFFFFFULL) return false;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

struct FindCloser {
    void operator()(HANDLE find) const { ::FindClose(find); }
};
using UniqueFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// Removes from the folder the temporaries of `temporary_prefix` that processes of this machine
// left when they were killed before naming them. Process ids are reused: a file whose id now
// belongs to a live process stays until that one ends too, so a live run never loses its file.
void RemoveStaleTemporaries(const std::wstring& folder, std::string_view temporary_prefix) {
    WIN32_FIND_DATAW data{};
    const std::wstring pattern = folder + ToWide(temporary_prefix) + L"*";
    const HANDLE first = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                            FindExSearchNameMatch, nullptr, 0);
    if (first == INVALID_HANDLE_VALUE) return;  // creating the file will say why
    const UniqueFind find(first);
    const std::string& tag = ThisHostTag();
    do {
        const std::optional<std::uint64_t> id =
            TemporaryNameProcess(FromWide(data.cFileName), temporary_prefix, tag);
        if (!id || IsLink(data) ||
            windows_entry::FoundEntryType(data.dwFileAttributes, data.dwReserved0) !=
                EntryType::kFile ||
            !ProcessIsGone(*id)) {
            continue;
        }
        // A run killed in Publish may have made its file read-only already.
        const std::wstring path = folder + data.cFileName;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(find.get(), &data));
}

// Why a rename onto `target` failed. Windows refuses to rename over a file that another
// program holds open without sharing its deletion, and calls that "access denied", as it does
// a real lack of rights; opening the file for deletion tells the two apart.
std::error_code RenameError(DWORD error, const std::wstring& target) {
    if (error != ERROR_ACCESS_DENIED) return WindowsError(error);
    const HANDLE probe = ::CreateFileW(
        target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD probe_error = ::GetLastError();
    const UniqueHandle closer(probe);
    return WindowsError(probe == INVALID_HANDLE_VALUE && probe_error == ERROR_SHARING_VIOLATION
                            ? probe_error
                            : error);
}

}  // namespace

std::string TemporaryNamePrefix(std::string_view temporary_prefix, std::uint64_t process_id) {
    return TemporaryNameStart(temporary_prefix, ThisHostTag(), process_id);
}

std::uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

namespace {
std::atomic<bool> attribute_copies_fail{false};
}  // namespace

void FailExtendedAttributeCopies(bool fail) noexcept { attribute_copies_fail.store(fail); }

// Every file has a name on Windows: nothing to switch.
void UseNamedTemporaryFiles(bool /*named*/) noexcept {}

// ---- NewFile ----

struct NewFile::State {
    std::wstring folder;  // "\\?\" form, ends with "\"
    UniqueHandle file;
    std::string name;                          // the temporary name, empty while there is none
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // given to the file so far
    bool read_only = false;                    // the old list was read-only: so is the new one

    std::wstring PathOf(const std::string& file_name) const { return folder + ToWide(file_name); }
};

NewFile::NewFile() : state_(std::make_unique<State>()) {}

NewFile::~NewFile() { Discard(); }

std::error_code NewFile::Create(const Directory& folder, std::string_view temporary_prefix) {
    Discard();
    State& s = *state_;
    s.folder = SystemPath(FullPathOf(folder));
    RemoveStaleTemporaries(s.folder, temporary_prefix);
    const std::string prefix = TemporaryNamePrefix(temporary_prefix, CurrentProcessId());
    return CreateWithFreshName(prefix, s.name, [&s](const std::string& candidate) {
        // DELETE access and FILE_SHARE_DELETE: the file is renamed while this handle is open.
        s.file = UniqueHandle(::CreateFileW(s.PathOf(candidate).c_str(), GENERIC_WRITE | DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        return s.file ? std::error_code() : LastError();
    });
}

std::error_code NewFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
        DWORD written = 0;
        if (!::WriteFile(state_->file.get(), bytes.data(), chunk, &written, nullptr)) {
            return LastError();
        }
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code NewFile::CopyPermissionsFrom(const Directory& folder, const std::string& name) {
    const std::wstring model = SystemPath(FullPathOf(folder)) + ToWide(name);
    const DWORD attributes = ::GetFileAttributesW(model.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return {};
    }
    // Set at once, so that a hidden list never shows through its half-written successor. The
    // new file's access rights are those the folder gives every new file.
    FILE_BASIC_INFO basic{};  // times left 0: unchanged
    const DWORD kept = attributes & kKeptAttributes;
    basic.FileAttributes = kept != 0 ? kept : DWORD{FILE_ATTRIBUTE_NORMAL};
    state_->attributes = basic.FileAttributes;
    state_->read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (!::SetFileInformationByHandle(state_->file.get(), FileBasicInfo, &basic, sizeof(basic))) {
        return LastError();
    }
    return {};
}

// The new file takes the access rights the folder gives new files; the old file's own (an
// explicit or protected DACL) are copied, so a robots.txt shut to some users stays shut.
std::error_code NewFile::CopyExtendedAttributesFrom(const Directory& folder,
                                                    const std::string& name) {
    if (attribute_copies_fail.load()) return WindowsError(ERROR_NOT_SUPPORTED);
    const std::wstring model = SystemPath(FullPathOf(folder)) + ToWide(name);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetNamedSecurityInfoW(model.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, &dacl, nullptr, &descriptor);
    if (error == ERROR_FILE_NOT_FOUND) return {};
    if (error != ERROR_SUCCESS) return WindowsError(error);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const std::wstring path = state_->PathOf(state_->name);
    std::wstring writable = path;
    error = state_->name.empty() ? ERROR_INVALID_HANDLE
                                 : ::SetNamedSecurityInfoW(writable.data(), SE_FILE_OBJECT, what,
                                                           nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    return error == ERROR_SUCCESS ? std::error_code() : WindowsError(error);
}

// NTFS promises no order between a file's data and a rename that replaces another file.
bool ReplacingRenameKeepsData(const Directory& /*folder*/, const std::string& /*name*/) {
    return false;
}

std::error_code NewFile::Sync() {
    return ::FlushFileBuffers(state_->file.get()) ? std::error_code{} : LastError();
}

std::error_code NewFile::Publish(const std::string& name) {
    State& s = *state_;
    s.file.Reset();
    const std::wstring from = s.PathOf(s.name);
    const std::wstring to = s.PathOf(name);
    // A folder in the list's place is never replaced, whatever the file system allows.
    const DWORD old_attributes = ::GetFileAttributesW(to.c_str());
    const bool old_exists = old_attributes != INVALID_FILE_ATTRIBUTES;
    if (old_exists && (old_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Discard();
        return WindowsError(kErrorDirectoryNotSupported);
    }
    // A read-only list is replaced and stays read-only, as on other systems: the attribute
    // moves from the old file to the new one around the rename.
    const bool old_read_only = old_exists && (old_attributes & FILE_ATTRIBUTE_READONLY) != 0;
    std::error_code error;
    if (s.read_only &&
        !::SetFileAttributesW(from.c_str(), s.attributes | FILE_ATTRIBUTE_READONLY)) {
        error = LastError();
    }
    if (!error && old_read_only &&
        !::SetFileAttributesW(to.c_str(), old_attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        error = LastError();
    }
    // A plain rename over the old list: it fails cleanly on a list that another program holds
    // open without sharing deletion, leaving both files as they were. (ReplaceFileW would also
    // carry over the old list's access rights, but a failed one can leave a backup file behind.)
    if (!error && !::MoveFileExW(from.c_str(), to.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = RenameError(::GetLastError(), to);
        if (old_read_only) ::SetFileAttributesW(to.c_str(), old_attributes);
    }
    if (error) {
        Discard();
        return error;
    }
    s.name.clear();  // the file now has its own name: nothing to discard
    return {};
}

void NewFile::Discard() noexcept {
    State& s = *state_;
    s.file.Reset();
    if (!s.name.empty()) {
        const std::wstring path = s.PathOf(s.name);
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // read-only files stay
        ::DeleteFileW(path.c_str());
    }
    s.name.clear();
}

// ---- Files a new one makes obsolete ----

std::optional<std::string> ReadRegularFile(const Directory& folder, const std::string& name,
                                           std::size_t max_bytes) {
    const std::wstring path = SystemPath(FullPathOf(folder)) + ToWide(name);
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A folder is not opened without FILE_FLAG_BACKUP_SEMANTICS; a device is no disk file.
    LARGE_INTEGER size{};
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(file.get(), &size) ||
        static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
        if (!::ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr)) return std::nullopt;
        if (got == 0) break;  // it shrank meanwhile
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

std::error_code RemoveRegularFile(const Directory& folder, const std::string& name) {
    // A wildcard would make the lookup a pattern; Windows names never hold one.
    if (name.find_first_of("*?") != std::string::npos) return {};
    const std::wstring path = SystemPath(FullPathOf(folder)) + ToWide(name);
    WIN32_FIND_DATAW data{};
    const HANDLE find =
        ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? std::error_code() : WindowsError(error);
    }
    ::FindClose(find);
    if (IsLink(data) || windows_entry::FoundEntryType(data.dwFileAttributes, data.dwReserved0) !=
                            EntryType::kFile) {
        return {};
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::SetFileAttributesW(path.c_str(), data.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return LastError();
    }
    return {};
}

// ---- FindReplaceTarget ----

namespace {

// The final place a link leads to, as an open folder and a name.
std::error_code FollowToFinalPath(HANDLE handle, ReplaceTarget& target) {
    std::wstring final_path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, final_path.data(), static_cast<DWORD>(final_path.size()), VOLUME_NAME_DOS);
        if (length == 0) return LastError();
        if (length < final_path.size()) {
            final_path.resize(length);
            break;
        }
        final_path.resize(length);
    }
    std::string display = windows_path::DisplayPath(FromWide(final_path));
    const auto [folder_part, name] = SplitLastName(display);
    if (folder_part.empty()) return WindowsError(ERROR_INVALID_NAME);
    if (std::error_code error = target.folder.Open(std::string(folder_part))) return error;
    target.name = name;
    target.path = std::move(display);
    return {};
}

}  // namespace

std::error_code FindReplaceTarget(const Directory& folder, const std::string& folder_path,
                                  const std::string& relative, ReplaceTarget& target) {
    // Each name is checked before the system sees it: with "\\?\" paths a device name such as
    // NUL.txt would become a real file that other programs cannot open.
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = start;
        while (end < relative.size() && !IsPathSeparator(relative[end])) ++end;
        if (std::error_code error = windows_path::CheckFileName(
                std::string_view(relative).substr(start, end - start))) {
            return error;
        }
        start = end + 1;
    }
    if (std::error_code error = StartReplaceTarget(folder, folder_path, relative, target)) {
        return error;
    }
    for (char& c : target.path) {
        if (IsPathSeparator(c)) c = kPathSeparator;
    }

    const std::wstring path = SystemPath(FullPathOf(target.folder)) + ToWide(target.name);
    WIN32_FIND_DATAW data{};
    const HANDLE find =
        ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return WindowsError(error);
        target.kind = TargetKind::kAbsent;
        return {};
    }
    ::FindClose(find);
    if (!IsLink(data)) {
        const bool regular = windows_entry::FoundEntryType(data.dwFileAttributes,
                                                           data.dwReserved0) == EntryType::kFile;
        target.kind = regular ? TargetKind::kRegular : TargetKind::kOther;
        return {};
    }
    const UniqueHandle final_file = OpenForAttributes(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!final_file || !::GetFileInformationByHandle(final_file.get(), &info)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            return WindowsError(error);
        }
        target.kind = TargetKind::kDanglingLink;
        return {};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target.kind = TargetKind::kLinkToOther;
        return {};
    }
    target.kind = TargetKind::kLinkToRegular;
    return FollowToFinalPath(final_file.get(), target);
}

}  // namespace velmora::platform
