#include "core/version_record.h"

#include <fstream>

#include "core/elf_version_note.h"
#include "core/pe_version.h"
#include "core/version_bytes.h"

namespace velmora {
namespace {

constexpr std::uint64_t kMaxExecutableBytes = std::uint64_t{1} << 30;

}  // namespace

VersionRecord ReadVersionRecord(std::span<const std::uint8_t> image) {
    const ByteView bytes(image);
    if (bytes.Matches(0, "MZ")) return {ReadPeFileVersion(image), ReadPeResourceStamp(image)};
    if (const auto note = ReadElfVersionNote(image)) return {note->version, note->stamp};
    return {};
}

std::optional<std::vector<std::uint8_t>> ReadExecutableFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxExecutableBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

}  // namespace velmora
