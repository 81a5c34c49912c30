/*
 * Tests the text rules for Windows paths: adding the extended-length prefix, taking it off for
 * display, and refusing file names Windows can't use. The functions work on strings alone, so no
 * path here needs to exist. Name errors come back as std::error_code with a category of their own,
 * where value 0 means a good name.
 */
#include "platform/windows_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmora::windows_path {
namespace {

// Windows takes a prefixed path literally, without turning "/" into "\", so the conversion has to
// do it: "c:/site/docs/" becomes "\\?\c:\site\docs\". A network path swaps its two leading
// backslashes for "\\?\UNC\". Paths that already begin with "\\?\" or "\\.\" must not get a second
// prefix.
TEST(WindowsPath, ExtendedLengthFormOfFullPaths) {
    const struct {
        const char* full_path;
        const char* expected;
    } rows[] = {
        {"C:\\site\\index.htm", "\\\\?\\C:\\site\\index.htm"},
        {"c:/site/docs/", "\\\\?\\c:\\site\\docs\\"},
        {"C:\\", "\\\\?\\C:\\"},
        {"\\\\server\\share\\site\\", "\\\\?\\UNC\\server\\share\\site\\"},
        {"//server/share/site", "\\\\?\\UNC\\server\\share\\site"},
        {"\\\\?\\C:\\already", "\\\\?\\C:\\already"},
        {"\\\\?\\UNC\\server\\share", "\\\\?\\UNC\\server\\share"},
        {"\\\\.\\pipe\\name", "\\\\.\\pipe\\name"},
        // Not full paths: left for the system to resolve.
        {"site\\index.htm", "site\\index.htm"},
        {"\\site", "\\site"},
        {"C:site", "C:site"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ExtendedLengthPath(row.full_path), row.expected) << row.full_path;
    }
}

TEST(WindowsPath, LongPathKeepsEveryFolder) {
    std::string path = "C:\\site";
    for (int i = 0; i < 40; ++i) path += "\\folder-" + std::to_string(i);
    // The path is 397 characters long: 7 for "C:\site", 10 parts of 9 and 30 of 10. That passes
    // the classic limit of 260, the case the prefix exists for.
    ASSERT_GT(path.size(), 260u);
    EXPECT_EQ(ExtendedLengthPath(path), "\\\\?\\" + path);
    EXPECT_EQ(DisplayPath(ExtendedLengthPath(path)), path);
}

TEST(WindowsPath, DisplayPathTakesThePrefixOff) {
    EXPECT_EQ(DisplayPath("\\\\?\\C:\\site\\"), "C:\\site\\");
    EXPECT_EQ(DisplayPath("\\\\?\\UNC\\server\\share\\a"), "\\\\server\\share\\a");
    EXPECT_EQ(DisplayPath("C:\\site"), "C:\\site");
}

// Device names are matched without regard to case and only up to the first dot, with spaces before
// it dropped: "Nul .txt" counts as NUL and "aux.tar.gz" as AUX. The whole part must match, so
// "CONSOLE.txt", "COM0" and "LPT10.txt" are good names.
TEST(WindowsPath, FileNameRules) {
    const struct {
        const char* name;
        NameError expected;  // 0: a good name
    } rows[] = {
        {"sitemap.txt", NameError{}},
        {"карта сайта.txt", NameError{}},
        {".sitemap", NameError{}},
        {"CONSOLE.txt", NameError{}},
        {"COM0", NameError{}},
        {"LPT10.txt", NameError{}},
        {"a<b.txt", NameError::kForbiddenCharacter},
        {"a>b", NameError::kForbiddenCharacter},
        {"C:list.txt", NameError::kForbiddenCharacter},
        {"say\"hi\".txt", NameError::kForbiddenCharacter},
        {"a|b", NameError::kForbiddenCharacter},
        {"what?.txt", NameError::kForbiddenCharacter},
        {"*.txt", NameError::kForbiddenCharacter},
        {"tab\there", NameError::kForbiddenCharacter},
        {"CON", NameError::kDeviceName},
        {"con", NameError::kDeviceName},
        {"NUL.txt", NameError::kDeviceName},
        {"Nul .txt", NameError::kDeviceName},
        {"aux.tar.gz", NameError::kDeviceName},
        {"PRN", NameError::kDeviceName},
        {"com1", NameError::kDeviceName},
        {"LPT9.log", NameError::kDeviceName},
        {"list.", NameError::kTrailingDotOrSpace},
        {"list.txt ", NameError::kTrailingDotOrSpace},
    };
    for (const auto& row : rows) {
        const std::error_code error = CheckFileName(row.name);
        EXPECT_EQ(error.value(), static_cast<int>(row.expected)) << row.name;
        if (error) {
            // Categories are compared by address, so NameErrorCategory has to return the same
            // object on each call.
            EXPECT_EQ(&error.category(), &NameErrorCategory()) << row.name;
            EXPECT_FALSE(error.message().empty()) << row.name;
        }
    }
}

TEST(WindowsPath, EachNameRuleHasAReasonOfItsOwnInRussian) {
    const std::string unknown = NameErrorCategory().message(0);
    // Starts with the text for 0, which is no rule. A rule that merely fell back to that text
    // would fail the insert below, as would two rules sharing one reason.
    std::set<std::string> seen = {unknown};
    for (const NameError rule :
         {NameError::kForbiddenCharacter, NameError::kDeviceName, NameError::kTrailingDotOrSpace}) {
        const std::string reason = NameErrorCategory().message(static_cast<int>(rule));
        EXPECT_TRUE(seen.insert(reason).second) << reason;
        // Cyrillic letters start with the byte D0 or D1 in UTF-8.
        EXPECT_NE(reason.find_first_of("\xD0\xD1"), std::string::npos) << reason;
    }
    EXPECT_NE(unknown.find_first_of("\xD0\xD1"), std::string::npos) << unknown;
}

}  // namespace
}  // namespace velmora::windows_path
