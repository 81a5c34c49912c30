/*
 * Finds the mountinfo line with a given device number, and decides from that line's type and super
 * options whether a replacing rename can be relied on to follow its data. The text comes from the
 * caller; nothing here opens a file. Lines and fields are views into that text, and only the
 * result copies its two strings, so it may outlive the text.
 */
#include "platform/posix/mount_info.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

namespace velmora::platform {
namespace {

// A run of spaces yields no empty field, so the indexes used by the caller stay in step.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Both numbers must fill their side of the colon: "8:1" matches 8 and 1, while "8:", "8:1x" and
// "8:17" do not.
bool NamesDevice(std::string_view field, unsigned major, unsigned minor) {
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    unsigned line_major = 0;
    unsigned line_minor = 0;
    const char* const end = field.data() + field.size();
    const auto [after_major, major_error] =
        std::from_chars(field.data(), field.data() + colon, line_major);
    const auto [after_minor, minor_error] =
        std::from_chars(field.data() + colon + 1, end, line_minor);
    return major_error == std::errc{} && minor_error == std::errc{} &&
           after_major == field.data() + colon && after_minor == end && line_major == major &&
           line_minor == minor;
}

// Compares whole items between commas, so an option that merely begins with the wanted text does
// not count.
bool HasOption(std::string_view options, std::string_view option) {
    for (std::size_t start = 0; start <= options.size();) {
        const std::size_t end = std::min(options.find(',', start), options.size());
        if (options.substr(start, end - start) == option) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<MountedFileSystem> FindMountedFileSystem(std::string_view mountinfo, unsigned major,
                                                       unsigned minor) {
    for (std::size_t start = 0; start < mountinfo.size();) {
        const std::size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
        const std::vector<std::string_view> fields = Fields(mountinfo.substr(start, end - start));
        start = end + 1;
        // ID, parent ID, major:minor, root, mount point, options, optional fields..., "-",
        // type, source, super options.
        if (fields.size() < 10 || !NamesDevice(fields[2], major, minor)) continue;
        // Optional fields vary in number, so the "-" is searched for from index 6: with "shared:1"
        // present it sits at 7, and the type at 8.
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        // Without a "-", dash equals the field count and the line is skipped here, as is one cut
        // off before its super options.
        if (dash + 3 >= fields.size()) continue;
        return MountedFileSystem{std::string(fields[dash + 1]), std::string(fields[dash + 3])};
    }
    return std::nullopt;
}

// An option that is not listed counts as left at its default, so "rw" alone on ext4 gives true.
bool OrdersReplacingRename(const MountedFileSystem& file_system) {
    if (file_system.type != "ext4" && file_system.type != "ext3") return false;
    const std::string_view options = file_system.super_options;
    return !HasOption(options, "noauto_da_alloc") && !HasOption(options, "data=writeback");
}

}  // namespace velmora::platform
