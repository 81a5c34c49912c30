// Feeds arbitrary bytes to the executable version readers: whatever the input, they must answer
// without reading outside it (AddressSanitizer) or undefined behaviour (UBSan).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "version/elf_version_note.h"
#include "version/pe_version.h"
#include "version/version_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    const velmora::VersionRecord record = velmora::ReadVersionRecord(image);
    // The dispatcher reads only one format; walk the other one too so that either reader sees
    // every input.
    const auto version = velmora::ReadPeFileVersion(image);
    const auto stamp = velmora::ReadPeResourceStamp(image);
    const auto note = velmora::ReadElfVersionNote(image);
    // The dispatcher must give exactly what the reader of the file's own format gives.
    const bool is_pe = size >= 2 && data[0] == 'M' && data[1] == 'Z';
    if (is_pe && (record.version != version || record.stamp != stamp)) __builtin_trap();
    if (!is_pe && record.version != (note ? std::optional(note->version) : std::nullopt)) {
        __builtin_trap();
    }
    return 0;
}
