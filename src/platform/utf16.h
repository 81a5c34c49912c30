#pragma once

// UTF-8 (the core's text) to UTF-16 (Windows' wide text) and back, for the edges that talk to
// the Windows API. Plain C++, so both directions are tested on every platform.
//
// Windows file names are sequences of 16-bit units that need not be valid UTF-16: a surrogate
// without its partner is kept as the three-byte form UTF-8 would give it if it were a code point
// (as WTF-8 does), so every name read from the system turns back into the same name.

#include <string>
#include <string_view>

namespace velmora {

// UTF-8 to UTF-16. A byte that starts no valid sequence becomes U+FFFD; the three-byte form of a
// lone surrogate becomes that surrogate.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8. Surrogate pairs become four-byte sequences; a lone surrogate becomes its
// three-byte form.
std::string Utf16ToUtf8(std::u16string_view text);

// The 16-bit units of UTF-16 text kept as bytes in the given order, as a UTF-16 file holds
// them; an odd last byte is left out (each caller says what it stands for).
std::u16string Utf16UnitsFromBytes(std::string_view bytes, bool big_endian);

#if defined(_WIN32)
// The same for wchar_t, which is a UTF-16 unit on Windows.
std::wstring ToWide(std::string_view text);
std::string FromWide(std::wstring_view text);
#endif

}  // namespace velmora
