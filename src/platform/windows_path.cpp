/*
 * Rewrites and checks Windows paths as plain text, without asking the system. ExtendedLengthPath
 * puts a prefix before a drive or network path and DisplayPath takes it off, though a "/" turned
 * into "\" stays so. CheckFileName judges one name and answers with a NameError number tied to the
 * shared category object, which finds the text only when a message is asked for.
 */
#include "platform/windows_path.h"

#include <array>

#include "platform/paths.h"
#include "text/ascii.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora::windows_path {
namespace {

using platform::IsWindowsPathSeparator;

constexpr std::string_view kExtendedPrefix = "\\\\?\\";
constexpr std::string_view kDevicePrefix = "\\\\.\\";

// Behind "\\?\" the system no longer takes "/" as a separator.
std::string WithBackslashes(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (IsWindowsPathSeparator(c)) c = '\\';
    }
    return out;
}

class NameErrorCategoryImpl final : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows file name"; }
    std::string message(int condition) const override {
        switch (static_cast<NameError>(condition)) {
            case NameError::kForbiddenCharacter:
                return texts::kWindowsForbiddenCharacter;
            case NameError::kDeviceName:
                return texts::kWindowsDeviceName;
            case NameError::kTrailingDotOrSpace:
                return texts::kWindowsTrailingDotOrSpace;
        }
        return texts::kInvalidFileName;
    }
};

bool IsDeviceName(std::string_view name) {
    // The part before the first dot decides, and spaces before the dot do not change it.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : kPlain) {
        if (EqualsIgnoreAsciiCase(stem, device)) return true;
    }
    // Exactly four characters, the last from 1 to 9: "COM1" matches, "COM0" and "COM10" do not.
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
        const std::string_view family = stem.substr(0, 3);
        return EqualsIgnoreAsciiCase(family, "COM") || EqualsIgnoreAsciiCase(family, "LPT");
    }
    return false;
}

}  // namespace

std::string ExtendedLengthPath(std::string_view full_path) {
    // This test must come first: "\\?\C:\a" also starts like a network path and would get a second
    // prefix.
    if (full_path.starts_with(kExtendedPrefix) || full_path.starts_with(kDevicePrefix)) {
        return std::string(full_path);
    }
    const bool drive = full_path.size() >= 3 && IsAsciiAlpha(full_path[0]) && full_path[1] == ':' &&
                       IsWindowsPathSeparator(full_path[2]);
    if (drive) return std::string(kExtendedPrefix) + WithBackslashes(full_path);
    const bool unc = full_path.size() >= 3 && IsWindowsPathSeparator(full_path[0]) &&
                     IsWindowsPathSeparator(full_path[1]) && !IsWindowsPathSeparator(full_path[2]);
    if (unc) return std::string(kExtendedPrefix) + "UNC\\" + WithBackslashes(full_path.substr(2));
    return std::string(full_path);
}

std::string DisplayPath(std::string_view path) {
    if (!path.starts_with(kExtendedPrefix)) return std::string(path);
    path.remove_prefix(kExtendedPrefix.size());
    // "UNC\srv\a" loses four characters and gets "\\" in their place, giving "\\srv\a"; a drive
    // path needs nothing more.
    if (path.size() >= 4 && EqualsIgnoreAsciiCase(path.substr(0, 4), "UNC\\")) {
        return "\\\\" + std::string(path.substr(4));
    }
    return std::string(path);
}

std::error_code CheckFileName(std::string_view name) {
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
            return {static_cast<int>(NameError::kForbiddenCharacter), NameErrorCategory()};
        }
    }
    // Tested before the final dot, so "NUL." is reported as a device name.
    if (IsDeviceName(name)) return {static_cast<int>(NameError::kDeviceName), NameErrorCategory()};
    if (!name.empty() && name != "." && name != ".." &&
        (name.back() == '.' || name.back() == ' ')) {
        return {static_cast<int>(NameError::kTrailingDotOrSpace), NameErrorCategory()};
    }
    return {};
}

// An error_code keeps a pointer to its category and compares categories by address, so one object
// must serve every error and outlive it.
const std::error_category& NameErrorCategory() {
    static const NameErrorCategoryImpl category;
    return category;
}

}  // namespace velmora::windows_path
