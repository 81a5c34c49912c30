#include <algorithm>

#include "platform/file_start.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"

namespace velmora::platform {

struct StartOfFile::State {
    UniqueHandle file;
};

StartOfFile::StartOfFile() : state_(std::make_unique<State>()) {}
StartOfFile::~StartOfFile() = default;

std::error_code StartOfFile::Open(const KeptFolder* folder, const char* name,
                                  const std::string& path, bool /*facts*/) {
    const std::wstring system_path =
        folder != nullptr ? folder->state().path + ToWide(name) : SystemPathOf(path);
    // Links are followed to their end; what is opened there must be a file on a disk, never a
    // pipe or a device.
    UniqueHandle file(::CreateFileW(system_path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return LastError();
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return WindowsError(ERROR_BAD_FILE_TYPE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) return LastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return WindowsError(ERROR_BAD_FILE_TYPE);
    }
    state_->file = std::move(file);
    size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    modified_ = UnixSeconds(info.ftLastWriteTime);
    return {};
}

std::error_code StartOfFile::Read(char* into, std::size_t count, std::size_t& got, bool& at_end) {
    at_end = false;
    got = 0;
    while (got < count) {
        DWORD read = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
        if (!::ReadFile(state_->file.get(), into + got, ask, &read, nullptr)) return LastError();
        got += read;
        // A file on a disk gives less than asked only at its end: no call to find it.
        if (read == 0 || got < count) {
            at_end = true;
            break;
        }
    }
    return {};
}

}  // namespace velmora::platform
