#include "version/version_info.h"

#include "platform/queries.h"
#include "texts/version.h"
#include "version/system_version.h"
#include "version/version_record.h"

namespace velmora {
namespace {

constexpr std::uint64_t kMaxExecutableBytes = std::uint64_t{1} << 30;

std::string ResolveFileName(const std::string& file_name) {
    return file_name == kOwnExecutable ? platform::ExecutablePath() : file_name;
}

VersionRecord ReadRecord(const std::string& path) {
    VersionRecord record;
    if (const auto bytes = ReadExecutableFile(path)) record = ReadVersionRecord(bytes->bytes);
    // Where the system has a version API, its answer is the one other programs show.
    if (const auto version = SystemFileVersion(path)) record.version = version;
    return record;
}

// Both answers come from one record, so the version line reads the file once (on Windows the
// version API reads it too).
std::string VersionText(const VersionRecord& record) {
    return record.version ? FormatFileVersion(*record.version) : kNoVersionText;
}

std::optional<BuildDateTime> BuildDate(const VersionRecord& record, const std::string& path) {
    if (record.stamp) {
        if (const auto date = DecodeDosDateTime(*record.stamp)) return date;
    }
    const auto modified = platform::FileModificationTime(path);
    // The version line shows the date by the user's clock, not UTC.
    const auto local = modified ? platform::LocalCalendarTime(*modified) : std::nullopt;
    if (!local) return std::nullopt;
    return BuildDateTime{local->year, local->month,  local->day,
                         local->hour, local->minute, local->second};
}

}  // namespace

FileVersionInfo ReadFileVersionInfo(const std::string& file_name) {
    const std::string path = ResolveFileName(file_name);
    const VersionRecord record = ReadRecord(path);
    return {.text = VersionText(record), .build_date = BuildDate(record, path)};
}

std::string MakeVersionLine(const std::string& prefix, const std::string& file_name) {
    const FileVersionInfo info = ReadFileVersionInfo(file_name);
    // Major version 0 (or no record at all) marks a build that names no version.
    if (info.text.empty() || info.text.front() == '0') return prefix;
    if (!info.build_date) return prefix + info.text;
    return prefix + info.text + texts::kBuiltOn + FormatBuildDate(*info.build_date);
}

std::string MakeVersionLine(const std::string& prefix) {
    return MakeVersionLine(prefix, kOwnExecutable);
}

std::optional<platform::FileBytes> ReadExecutableFile(const std::string& path) {
    return platform::ReadFileBytes(path, kMaxExecutableBytes);
}

}  // namespace velmora
