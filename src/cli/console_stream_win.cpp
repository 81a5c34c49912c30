// Windows: UTF-16 through WriteConsoleW on a console, UTF-8 bytes with CR LF line ends into a
// file or pipe.

#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/console_stream.h"
#include "core/utf16.h"

namespace velmora::cli {
namespace {

bool WriteToConsole(HANDLE console, std::string_view text) {
    const std::wstring wide = ToWide(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Older consoles refuse very large writes: keep each call small.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool WriteBytes(HANDLE file, std::string_view text) {
    // What the C runtime's text mode would write: CR LF at each line end.
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
        done += written;
    }
    return true;
}

WholeCharacterBuffer::Sink SinkFor(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return [](std::string_view) { return false; };
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        return [handle](std::string_view text) { return WriteToConsole(handle, text); };
    }
    return [handle](std::string_view text) { return WriteBytes(handle, text); };
}

}  // namespace

struct ConsoleStreams::State {
    WholeCharacterBuffer out_buffer{SinkFor(STD_OUTPUT_HANDLE)};
    WholeCharacterBuffer err_buffer{SinkFor(STD_ERROR_HANDLE)};
    std::ostream out{&out_buffer};
    std::ostream err{&err_buffer};
    ~State() {
        out.flush();
        err.flush();
    }
};

ConsoleStreams::ConsoleStreams() : state_(std::make_unique<State>()) {}
ConsoleStreams::~ConsoleStreams() = default;

std::ostream& ConsoleStreams::out() { return state_->out; }
std::ostream& ConsoleStreams::err() { return state_->err; }

}  // namespace velmora::cli
