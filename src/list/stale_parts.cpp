#include "list/stale_parts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "list/list_file.h"
#include "list/list_options.h"
#include "list/part_names.h"
#include "platform/new_file.h"
#include "platform/paths.h"

namespace velmora {
namespace {

// The bytes of a text part, decompressed for a .gz name; nullopt when it cannot be read or is
// larger than any part this program writes.
std::optional<std::string> ReadTextPart(const platform::Directory& folder,
                                        const std::string& name) {
    std::optional<std::string> bytes = platform::ReadRegularFile(folder, name, kMaxBytesPerList);
    if (bytes && IsGzipName(name)) return Gunzip(*bytes, kMaxBytesPerList);
    return bytes;
}

// The names in `folder` that may be text parts of `last_name`, with their numbers: the folder
// is read once, as the user may have removed some of the parts in between.
std::vector<std::pair<std::string, int>> TextPartsIn(const platform::Directory& folder,
                                                     std::string_view last_name) {
    std::vector<std::pair<std::string, int>> parts;
    platform::DirectoryReader reader;
    if (!reader.Open(folder)) return parts;
    platform::DirectoryEntry entry;
    while (reader.Next(entry)) {
        // A folder, a FIFO or a device is never a part; a link is judged by IsRegularFile.
        if (entry.type != platform::EntryType::kFile &&
            entry.type != platform::EntryType::kUnresolved) {
            continue;
        }
        if (const int number = TextPartNumber(entry.name, last_name); number != 0) {
            parts.emplace_back(std::string(entry.name), number);
        }
    }
    return parts;
}

// True when `name` in `folder` is a regular file itself, not a link: a link of a part's name is
// the user's, and one to a device must not even be opened.
bool IsRegularFile(const platform::Directory& folder, const std::string& name) {
    platform::ReplaceTarget target;
    return !platform::FindReplaceTarget(folder, std::string(), name, target) &&
           target.kind == platform::TargetKind::kRegular;
}

void RemoveIfTextList(const platform::Directory& folder, std::string_view folder_part,
                      const std::string& name, StalePartRemoval& removal) {
    if (!IsRegularFile(folder, name)) return;
    const std::optional<std::string> bytes = ReadTextPart(folder, name);
    if (bytes && IsTextListContent(*bytes)) RemoveStalePart(folder, folder_part, name, removal);
}

}  // namespace

void RemoveStalePart(const platform::Directory& folder, std::string_view folder_part,
                     const std::string& name, StalePartRemoval& removal) {
    // Only a regular file is removed; a link of that name (the user's) stays, and robots.txt may
    // go on naming it.
    if (!IsRegularFile(folder, name)) return;
    std::string relative = std::string(folder_part) + name;
    if (const std::error_code error = platform::RemoveRegularFile(folder, name)) {
        removal.failures.push_back({std::move(relative), error.message()});
    } else {
        removal.removed.push_back(std::move(relative));
    }
}

void RemoveStaleTextParts(const platform::Directory& parts_folder, std::string_view file_name,
                          int parts_in_use, bool list_itself_stale, StalePartRemoval& removal) {
    const platform::PathParts list = platform::SplitLastName(file_name);
    std::vector<std::pair<std::string, int>> parts = TextPartsIn(parts_folder, list.name);
    // In number order, so the log and robots.txt see them as the list had them.
    std::sort(parts.begin(), parts.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    if (list_itself_stale)
        RemoveIfTextList(parts_folder, list.folder, std::string(list.name), removal);
    for (const auto& [name, number] : parts) {
        if (number > parts_in_use) RemoveIfTextList(parts_folder, list.folder, name, removal);
    }
}

}  // namespace velmora
