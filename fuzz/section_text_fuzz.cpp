// Feeds arbitrary bytes to the reader of a settings section passed as text (what the profile
// module hands velmora-list, from settings someone else may have saved): whatever the input,
// nothing may read outside it or allocate without bound, and a section it reads must come
// back the same after being written again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/section_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<velmora::SettingsSection> section = velmora::SectionFromText(input);
    if (!section) return 0;
    const std::string written = velmora::SectionToText(*section);
    if (velmora::SectionFromText(written) != section) __builtin_trap();
    return 0;
}
