// Windows: UTF-16 through WriteConsoleW on a console, UTF-8 bytes with CR LF line ends into a
// file or pipe.

#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/console_stream.h"
#include "platform/utf16.h"
#include "platform/windows_error.h"

namespace velmora::cli {

const std::string_view kTextLineEnd = "\r\n";

namespace {

std::error_code WriteToConsole(HANDLE console, std::string_view text) {
    const std::wstring wide = ToWide(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Older consoles refuse very large writes: keep each call small.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr)) {
            return platform::WindowsError(::GetLastError());
        }
        if (written == 0) return std::make_error_code(std::errc::io_error);
        done += written;
    }
    return {};
}

// What the C runtime's text mode would write: CR LF at each line end. A line that already ends
// with CR LF (a text list on standard output) keeps it as it is.
class ByteWriter {
  public:
    explicit ByteWriter(HANDLE file) : file_(file) {}

    std::error_code operator()(std::string_view text) {
        bytes_.clear();
        bytes_.reserve(text.size() + 8);
        for (const char c : text) {
            if (c == '\n' && !after_cr_) bytes_.push_back('\r');
            bytes_.push_back(c);
            after_cr_ = c == '\r';
        }
        std::size_t done = 0;
        while (done < bytes_.size()) {
            DWORD written = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes_.size() - done, 1 << 20));
            if (!::WriteFile(file_, bytes_.data() + done, chunk, &written, nullptr)) {
                return platform::WindowsError(::GetLastError());
            }
            done += written;
        }
        return {};
    }

  private:
    HANDLE file_;
    bool after_cr_ = false;
    std::string bytes_;
};

WholeCharacterBuffer::Sink SinkFor(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return [](std::string_view) { return platform::WindowsError(ERROR_INVALID_HANDLE); };
    }
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        return [handle](std::string_view text) { return WriteToConsole(handle, text); };
    }
    return ByteWriter(handle);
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
