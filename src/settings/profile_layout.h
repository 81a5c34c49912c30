#pragma once

// Where and under which names the window keeps its settings: read by the window's storages
// and by velmora-list alike, so both always agree.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The program's settings root: organisation and application (QSettings files them as
// <configuration folder>/Kestrune/Velmora.ini), and the same as a registry path below
// HKEY_CURRENT_USER.
inline constexpr char kOrganizationName[] = "Kestrune";
inline constexpr char kApplicationName[] = "Velmora";
inline constexpr char kSettingsPath[] = "Software\\Kestrune\\Velmora";

// Section of the window storage psFile: the window's bounds and the profile list.
inline constexpr std::string_view kMainFormSection = "MainForm";
// Section of the field storage psProp before any profile is chosen; profiles live below it.
inline constexpr std::string_view kPartSection = "Part";

// "Part\" + name: the section of one profile. An empty name gives "Part\", never "Part".
std::string ProfileSection(std::string_view profile_name);

// The longest profile name, in UTF-16 units: the registry holds a key name of at most 255
// characters, and the INI file keeps the same limit so that profiles move between platforms.
inline constexpr std::size_t kMaxProfileNameUnits = 255;

// Why a name cannot be given a section of its own.
enum class ProfileNameFault {
    kNone,
    kEmpty,      // "Part\" is no key of its own: the registry takes it for "Part"
    kSeparator,  // "\" or "/": "\" nests the section below another profile's, and "/" is the
                 // other platform's separator, refused alike so a name means the same everywhere
    kTooLong,    // more than kMaxProfileNameUnits UTF-16 units
};

// What keeps `name` from being stored as a profile; kNone when both stores hold it as one
// section of its own.
ProfileNameFault CheckProfileName(std::string_view name);

// The profile list and its selected index in the MainForm section.
inline constexpr char kProfileItemsName[] = "pnTop.cbPart.<P>.Items";
inline constexpr char kProfileIndexName[] = "pnTop.cbPart.<P>.ItemIndex";

// The four field values in a profile's section.
inline constexpr char kPathName[] = "pnTop.edPath.<P>.Text";
inline constexpr char kExtName[] = "pnTop.edExt.<P>.Text";
inline constexpr char kSiteName[] = "pnTop.edSite.<P>.Text";
inline constexpr char kFileName[] = "pnTop.edFile.<P>.Text";

// What a field holds when a profile is loaded with it empty.
inline constexpr char kDefaultExtension[] = "htm";
inline constexpr char kDefaultFileName[] = "sitemap.txt";

// The four field values of one profile, as the window shows them.
struct ProfileFields {
    std::string folder;     // edPath
    std::string extension;  // edExt
    std::string site_url;   // edSite
    std::string file_name;  // edFile
};

// Fills an empty extension with kDefaultExtension and an empty file name with
// kDefaultFileName, as the window does after loading a profile.
void FillEmptyDefaults(ProfileFields& fields);

// The list options a profile keeps beside its four fields, as the options dialog shows them
// and velmora-list --profile runs them. The defaults are the list every profile stored before
// these options existed made: a profile without them keeps its list byte for byte.
struct ProfileOptions {
    std::string format;                     // "", "txt" or "xml": "" follows the file's name
    std::string lastmod = "mtime";          // "none", or sources as --lastmod takes them
    std::string exclusions = "|_vti_|00|";  // the exclusion list, "|"-delimited
    std::string index_name;                 // --index: the page that is its folder's URL
    bool indexable = false;                 // --indexable: heads and robots.txt decide
    bool clean_urls = false;                // --clean-urls
    bool slash = false;                     // --slash, with clean URLs
    bool robots_txt = false;                // --robots-txt: robots.txt names the list
    bool split = false;                     // --split
    bool sort = false;                      // --sort
    bool ascii = false;                     // --ascii

    bool operator==(const ProfileOptions&) const = default;
};

// The names ProfileOptions are stored under in a profile's section (both stores).
inline constexpr char kOptionFormatName[] = "Options.Format";
inline constexpr char kOptionLastmodName[] = "Options.Lastmod";
inline constexpr char kOptionExclusionsName[] = "Options.Exclusions";
inline constexpr char kOptionIndexName[] = "Options.Index";
inline constexpr char kOptionIndexableName[] = "Options.Indexable";
inline constexpr char kOptionCleanUrlsName[] = "Options.CleanUrls";
inline constexpr char kOptionSlashName[] = "Options.Slash";
inline constexpr char kOptionRobotsTxtName[] = "Options.RobotsTxt";
inline constexpr char kOptionSplitName[] = "Options.Split";
inline constexpr char kOptionSortName[] = "Options.Sort";
inline constexpr char kOptionAsciiName[] = "Options.Ascii";

}  // namespace velmora
