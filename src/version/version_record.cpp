#include "version/version_record.h"

#include "version/elf_version_note.h"
#include "version/pe_version.h"
#include "version/version_bytes.h"

namespace velmora {

VersionRecord ReadVersionRecord(std::span<const std::uint8_t> image) {
    const ByteView bytes(image);
    if (bytes.Matches(0, "MZ")) return {ReadPeFileVersion(image), ReadPeResourceStamp(image)};
    if (const auto note = ReadElfVersionNote(image)) return {note->version, note->stamp};
    return {};
}

}  // namespace velmora
