// Windows error codes as the system words them (windows_error.h), and the category behind them.

#include <optional>
#include <string>

#include "platform/utf16.h"
#include "platform/win/win_state.h"
#include "platform/windows_error.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora::platform {
namespace {

// Texts of this program's own where the system's would send the user the wrong way, or come
// in the system's language, or not at all. A rename over a file another program holds open is
// refused as "Access is denied" (NewFile::Publish makes that a sharing violation): the user
// should close the file there, not look at its permissions. ERROR_DIRECTORY_NOT_SUPPORTED is
// what NewFile::Publish says of a folder in the list's place, and older systems have no text
// for it.
std::optional<std::string> OwnMessage(DWORD code) {
    switch (code) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return texts::kFileInUse;
        case kErrorDirectoryNotSupported:
            return texts::kFolderHasTheName;
        default:
            return std::nullopt;
    }
}

class WindowsCategoryImpl final : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        if (std::optional<std::string> own = OwnMessage(static_cast<DWORD>(code))) return *own;
        wchar_t* text = nullptr;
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
        if (message.empty())
            message = FillTemplate(texts::kWindowsErrorCode, {std::to_string(code)});
        return message;
    }

    std::error_condition default_error_condition(int code) const noexcept override {
        switch (static_cast<DWORD>(code)) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
                return std::errc::no_such_file_or_directory;
            case ERROR_ACCESS_DENIED:
                return std::errc::permission_denied;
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
                return {code, *this};
        }
    }
};

}  // namespace

const std::error_category& WindowsCategory() {
    static const WindowsCategoryImpl category;
    return category;
}

std::error_code WindowsError(unsigned long code) {
    return {static_cast<int>(code), WindowsCategory()};
}

std::string SystemMessage(unsigned long code) {
    // The one-line text, ended as the window's sentences are.
    return WindowsError(code).message() + ".";
}

}  // namespace velmora::platform
