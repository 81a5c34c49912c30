// Windows file times (FILETIME) as the rest of the program counts time: whole seconds since
// 1970-01-01 UTC.

#include <cstdint>
#include <limits>

#include "platform/queries.h"
#include "platform/win/win_state.h"

namespace velmora::platform {
namespace {

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;

// The FILETIME of `seconds` since 1970; nullopt before 1601 or past what a FILETIME holds.
std::optional<FILETIME> FileTimeOf(std::int64_t seconds) {
    constexpr std::int64_t kMost =
        (std::numeric_limits<std::int64_t>::max() - kTicksTo1970) / kTicksPerSecond;
    if (seconds < -kTicksTo1970 / kTicksPerSecond || seconds > kMost) return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>(seconds * kTicksPerSecond + kTicksTo1970);
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFF'FFFFU), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

std::int64_t UnixSeconds(const FILETIME& time) {
    const auto ticks =
        static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
    const std::int64_t since_1970 = ticks - kTicksTo1970;
    // Whole seconds rounded down, as a stat time is, also before 1970.
    return since_1970 / kTicksPerSecond - (since_1970 % kTicksPerSecond < 0 ? 1 : 0);
}

std::optional<std::int64_t> ModificationTimeOf(const std::wstring& system_path) {
    const UniqueHandle handle = OpenForAttributes(system_path);
    FILETIME written{};
    if (!handle || !::GetFileTime(handle.get(), nullptr, nullptr, &written)) return std::nullopt;
    return UnixSeconds(written);
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
    return ModificationTimeOf(SystemPathOf(path));
}

std::optional<LocalTime> LocalCalendarTime(std::int64_t seconds) {
    const std::optional<FILETIME> file_time = FileTimeOf(seconds);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!file_time || !::FileTimeToSystemTime(&*file_time, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return std::nullopt;
    }
    return LocalTime{local.wYear, local.wMonth,  local.wDay,
                     local.wHour, local.wMinute, local.wSecond};
}

}  // namespace velmora::platform
