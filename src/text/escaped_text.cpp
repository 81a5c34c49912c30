#include "text/escaped_text.h"

#include <cstddef>

#include "text/ascii.h"
#include "text/text.h"

namespace velmora {
namespace {

// A C0 control or DEL, in the forms a shell's $'...' reads back.
void AppendEscapedControl(std::string& shown, unsigned char byte) {
    switch (byte) {
        case '\a':
            shown += "\\a";
            return;
        case '\t':
            shown += "\\t";
            return;
        case '\n':
            shown += "\\n";
            return;
        case '\r':
            shown += "\\r";
            return;
        case 0x1B:
            shown += "\\e";
            return;
        default:
            shown += "\\x";
            AppendHexByte(shown, byte);
    }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                AppendEscapedControl(shown, byte);
            } else {
                shown.push_back(text[at]);
            }
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            // A lone byte such as 0x9B is a control (CSI) to a terminal that reads Latin-1.
            shown += "\\x";
            AppendHexByte(shown, byte);
            ++at;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (byte == 0xC2 && second < 0xA0) {  // U+0080-U+009F
            shown += "\\u00";
            AppendHexByte(shown, second);  // the code point is the second byte itself
        } else {
            shown.append(text, at, length);
        }
        at += length;
    }
    return shown;
}

}  // namespace velmora
