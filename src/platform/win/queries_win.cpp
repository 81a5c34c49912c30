// Windows answers to queries.h: one file or the running program.

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "platform/queries.h"
#include "platform/utf16.h"
#include "platform/win/win_state.h"

namespace velmora::platform {

// Asks the opened entry for its attributes, so a link to a folder counts as a folder. A path that
// cannot be opened or queried gives false, just as a plain file does.
bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    const UniqueHandle handle = OpenForAttributes(SystemPathOf(path));
    BY_HANDLE_FILE_INFORMATION info{};
    return handle && ::GetFileInformationByHandle(handle.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // GetModuleFileNameW returns the length without the terminator when the name fits, and the
        // buffer size when it does not, so only a smaller value is a whole name. With 260 units, a
        // 300-unit path returns 260; the retry with 520 returns 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            return FromWide(buffer);
        }
        buffer.resize(buffer.size() * 2);  // the name was cut short
    }
}

std::optional<FileBytes> ReadFileBytes(const std::string& path, std::uint64_t max_bytes) {
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it fails here.
    const UniqueHandle file(
        ::CreateFileW(SystemPathOf(path).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    // The limit is checked before the buffer is allocated, so an oversized file costs no memory.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
        return std::nullopt;
    }
    auto bytes =
        std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    while (filled < bytes->size()) {
        // ReadFile counts in a DWORD, so one call asks for at most 16 MiB: a 40 MiB file takes at
        // least three reads.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes->size() - filled, 1 << 24));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes->data() + filled, chunk, &read, nullptr) || read == 0) {
            return std::nullopt;  // an error, or the file shrank under us
        }
        filled += read;
    }
    // Taken while bytes still points at the vector. Moving the shared_ptr leaves the vector where
    // it is, so the view stays valid as long as the vector is owned.
    const std::span<const std::uint8_t> view(*bytes);
    return FileBytes{std::move(bytes), view};
}

}  // namespace velmora::platform
