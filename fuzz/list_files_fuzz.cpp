// Feeds arbitrary bytes to what reads the files a site folder may hold in a list's place: an old
// sitemap index, a file of a part's name, any name found in the folder. Input: the list's name,
// a NUL byte, then the file's bytes (also taken as a name found in the folder).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/part_names.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return 0;
    const std::string_view list_name = input.substr(0, nul);
    const std::string_view bytes = input.substr(nul + 1);

    // Every part an index is read to list is one whose name the writer could have given.
    for (const std::string& part : velmora::PartsListedIn(bytes, list_name)) {
        if (velmora::PartRunId(part, list_name).empty()) __builtin_trap();
    }
    (void)velmora::IsTextListContent(bytes);
    (void)velmora::TextPartNumber(bytes, list_name);
    (void)velmora::PartRunId(bytes, list_name);
    const velmora::ListFileNames names(list_name);
    (void)names.Names(bytes);

    // The number read back from a text part's name is the one it was written with.
    const int part = 1 + static_cast<int>(size % 100000);
    const std::string written = velmora::PartFileName(list_name, part);
    if (velmora::TextPartNumber(velmora::platform::SplitLastName(written).name, list_name) !=
        part) {
        __builtin_trap();
    }
    return 0;
}
