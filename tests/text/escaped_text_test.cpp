#include "text/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct EscapeCase {
    std::string text;
    std::string shown;
};

TEST(EscapeControlCharacters, ShowsControlsAsEscapesAndLeavesTheRest) {
    const EscapeCase cases[] = {
        {"", ""},
        {"/home/me/sites/shop/", "/home/me/sites/shop/"},
        // A window title and a cleared screen, as a folder name.
        {"x\x1B]0;PWNED\a\x1B[2J", "x\\e]0;PWNED\\a\\e[2J"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x01\x08\x0B\x0C\x1F", "\\x01\\x08\\x0B\\x0C\\x1F"},
        {"del\x7F", "del\\x7F"},
        {" ~", " ~"},  // the printable ASCII edges
        // C1 controls: CSI (U+009B) and NEL (U+0085) move the cursor on many terminals.
        {"\xC2\x80\xC2\x85\xC2\x9B\xC2\x9F", "\\u0080\\u0085\\u009B\\u009F"},
        {"\xC2\xA0\xC2\xAB", "\xC2\xA0\xC2\xAB"},  // U+00A0 and «: printable
        {"Сайт «карта» \xF0\x9F\x98\x80", "Сайт «карта» \xF0\x9F\x98\x80"},
        // Bytes that are not UTF-8: a lone CSI byte, a cut sequence, an overlong form.
        {"a\x9B"
         "b",
         "a\\x9Bb"},
        {"\xD0", "\\xD0"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        // Separators of both systems stay as they are: paths must read as paths.
        {"C:\\site\\a b\\", "C:\\site\\a b\\"},
    };
    for (const EscapeCase& row : cases) {
        EXPECT_EQ(EscapeControlCharacters(row.text), row.shown)
            << ::testing::PrintToString(row.text);
    }
}

}  // namespace
}  // namespace velmora
