// Windows side of platform.h: errors, paths, simple queries and the console's stop requests.
// Folders are in directory_win.cpp, new files in new_file_win.cpp.

#include <algorithm>
#include <vector>

#include "platform/queries.h"
#include "platform/stop_request.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"
#include "platform/windows_path.h"

namespace velmora::platform {
namespace {

// Gives system error codes a text and a portable meaning, answers path and file queries, and
// records the console's stop events. The queries that take a path convert it with SystemPathOf
// first and report failure as false or nullopt, without a reason. Stop events take another path:
// after InstallStopHandlers, the system calls RecordConsoleEvent on a thread of its own, which
// hands the event on through RequestStop. StopExitStatus turns such a request into the number the
// process exits with.
class WindowsCategoryImpl final : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        // With ALLOCATE_BUFFER the call allocates the text itself and stores its address in
        // `text`, hence the cast; LocalFree must release it. IGNORE_INSERTS leaves placeholders
        // such as %1 as they are, since no arguments are passed to fill them.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::string message;
        if (length != 0 && text != nullptr) message = FromWide(std::wstring_view(text, length));
        if (text != nullptr) ::LocalFree(text);
        // One line, as the other messages: the system ends its texts with ".\r\n".
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                    message.back() == ' ' || message.back() == '.')) {
            message.pop_back();
        }
        if (message.empty() && static_cast<DWORD>(code) == kErrorDirectoryNotSupported) {
            message = "An operation is not supported on a directory";  // not every system has it
        }
        // Trimming can leave nothing too, so this check comes last and a message is never empty.
        if (message.empty()) message = "Windows error " + std::to_string(code);
        return message;
    }

    // Lets callers compare an error with std::errc values without knowing Windows codes: both
    // ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND equal no_such_file_or_directory.
    std::error_condition default_error_condition(int code) const noexcept override {
        switch (static_cast<DWORD>(code)) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
                return std::errc::no_such_file_or_directory;
            case ERROR_ACCESS_DENIED:
                return std::errc::permission_denied;
            // A file in use is kept apart from missing rights; RenameError in new_file_win.cpp
            // picks ERROR_SHARING_VIOLATION for that reason.
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
            case ERROR_UNABLE_TO_REMOVE_REPLACED:
                return std::errc::device_or_resource_busy;
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS:
                return std::errc::file_exists;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return std::errc::no_space_on_device;
            case ERROR_TOO_MANY_OPEN_FILES:
                return std::errc::too_many_files_open;
            case ERROR_FILENAME_EXCED_RANGE:
                return std::errc::filename_too_long;
            case ERROR_INVALID_NAME:
            case ERROR_DIRECTORY:
                return std::errc::invalid_argument;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY:
                return std::errc::not_enough_memory;
            case ERROR_BROKEN_PIPE:
            case ERROR_NO_DATA:  // the pipe is being closed
                return std::errc::broken_pipe;
            default:
                // A code with no portable counterpart stays in this category and so equals no
                // std::errc value.
                return {code, *this};
        }
    }
};

BOOL WINAPI RecordConsoleEvent(DWORD event) {
    // Ctrl+C and Ctrl+Break count as one kind, so either one after the other is a repeat. A close
    // after Ctrl+C is a different kind and is still handed on.
    const StopRequest request = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT
                                    ? StopRequest::kInterrupt
                                    : StopRequest::kTerminate;
    // A second request of the same kind ends the process as usual.
    if (PendingStopRequest() == request) return FALSE;
    RequestStop(request);
    if (request == StopRequest::kTerminate) {
        // The system ends the process when this handler returns from a close, log-off or
        // shut-down event: give the run a moment to remove its temporary file.
        ::Sleep(3000);
    }
    // TRUE stops the system from asking further handlers; FALSE above passes the event on to the
    // default one, which ends the process.
    return TRUE;
}

}  // namespace

const std::error_category& WindowsCategory() {
    // Error categories are compared by address, so every caller must get this one object.
    static const WindowsCategoryImpl category;
    return category;
}

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return {};
    // A path of 300 characters starts with room for 364, a short one with MAX_PATH, so a second
    // round is seldom needed.
    std::wstring full(std::max<std::size_t>(path.size() + 64, MAX_PATH), L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);  // too small: length is the size needed
    }
}

std::wstring SystemPath(const std::wstring& full_path) {
    return ToWide(windows_path::ExtendedLengthPath(FromWide(full_path)));
}

std::wstring SystemPathOf(const std::string& path) {
    const std::wstring full = FullPath(ToWide(path));
    // An empty result means that no full path could be made; the path then goes on as given, and
    // the call that uses it reports the failure.
    return full.empty() ? ToWide(path) : SystemPath(full);
}

UniqueHandle OpenForAttributes(const std::wstring& system_path) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened, which DirectoryExists relies on.
    // Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, so the handle is that of its
    // target.
    return UniqueHandle(::CreateFileW(system_path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    const UniqueHandle handle = OpenForAttributes(SystemPathOf(path));
    BY_HANDLE_FILE_INFORMATION info{};
    // A link to a folder counts as a folder. False can also mean that the path could not be
    // opened, not just that nothing is there.
    return handle && ::GetFileInformationByHandle(handle.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A name that was cut short returns the buffer size itself, so only a smaller length
        // proves it whole. The size needed is not told, hence the doubling: 260, 520, 1040.
        if (length < buffer.size()) {
            buffer.resize(length);
            return FromWide(buffer);
        }
        buffer.resize(buffer.size() * 2);  // the name was cut short
    }
}

std::optional<LocalTime> FileModificationTime(const std::string& path) {
    const UniqueHandle handle = OpenForAttributes(SystemPathOf(path));
    FILETIME written{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    // Each call needs the result of the one before, and the first failure stops the chain. The
    // null zone means the machine's current one, with summer time decided by the file's date, not
    // today's.
    if (!handle || !::GetFileTime(handle.get(), nullptr, nullptr, &written) ||
        !::FileTimeToSystemTime(&written, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return std::nullopt;
    }
    return LocalTime{local.wYear, local.wMonth,  local.wDay,
                     local.wHour, local.wMinute, local.wSecond};
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t max_bytes) {
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it fails here.
    const UniqueHandle file(
        ::CreateFileW(SystemPathOf(path).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    // The limit is checked before memory is taken for the content; a file of exactly max_bytes is
    // still read.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
        return std::nullopt;
    }
    // The size is fixed here: bytes appended later are not read, and an empty file gives an empty
    // vector, not nullopt.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // At most 16 MiB per call, which keeps the count within a DWORD: 40 MiB is read as 16, 16
        // and 8.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1 << 24));
        DWORD read = 0;
        // Unlike ReadRegularFile, which returns the shorter content, a file that shrinks counts as
        // a failure here.
        if (!::ReadFile(file.get(), bytes.data() + filled, chunk, &read, nullptr) || read == 0) {
            return std::nullopt;  // an error, or the file shrank under us
        }
        filled += read;
    }
    return bytes;
}

std::size_t MaxOpenDirectories() {
    // Find handles cost memory only; the same bound as elsewhere keeps that small.
    return 1024;
}

// Handlers are asked last registered first, so this one comes before the default that ends the
// process.
void InstallStopHandlers() { ::SetConsoleCtrlHandler(RecordConsoleEvent, TRUE); }

int StopExitStatus(StopRequest request) {
    // The numbers a POSIX shell gives, so scripts see the same statuses on every platform.
    switch (request) {
        // Each status is 128 plus the signal's number: SIGINT is 2, SIGHUP 1 and SIGTERM 15.
        // RecordConsoleEvent never asks for kHangUp.
        case StopRequest::kInterrupt:
            return 130;
        case StopRequest::kHangUp:
            return 129;
        case StopRequest::kTerminate:
            return 143;
        case StopRequest::kNone:
            break;
    }
    return 0;
}

}  // namespace velmora::platform
