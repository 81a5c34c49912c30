#pragma once

// The files of a list that earlier runs named and the list now in place no longer uses: split
// text parts past the new count, and the text list itself when the new one is split.

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace velmora {

// A file the run meant to remove and could not, with the system's reason.
struct PartRemovalFailure {
    std::string name;  // relative to the folder, as the list's file name is given
    std::string reason;
};

// What removing a list's stale files did: `removed` names relative to the folder, as the list's
// file name is given.
struct StalePartRemoval {
    std::vector<std::string> removed;
    std::vector<PartRemovalFailure> failures;
};

// Removes the regular file `name` (one name) from `folder`, the folder `folder_part` (empty, or
// ending with a separator, as the list's file name gives it) below the list's folder, and records
// it in `removal`; a link or anything else of that name, or a name that is missing, stays as it
// is and is not recorded.
void RemoveStalePart(const platform::Directory& folder, std::string_view folder_part,
                     const std::string& name, StalePartRemoval& removal);

// Removes from `parts_folder`, the open folder of the list `file_name`, the regular files named
// PartFileName(file_name, n) for every n above `parts_in_use` (0 when the new list has no text
// parts), and, when `list_itself_stale`, the file `file_name` itself; each only when it holds a
// text list (IsTextListContent, .gz names decompressed). Every other file stays. Appends what
// it did to `removal`; a removal that fails is recorded there, never thrown.
void RemoveStaleTextParts(const platform::Directory& parts_folder, std::string_view file_name,
                          int parts_in_use, bool list_itself_stale, StalePartRemoval& removal);

}  // namespace velmora
