#include "cli/output_buffer.h"

#include <cerrno>

#include "platform/stop_request.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {

bool StdioBuffer::Stopped() {
    // A write to a full pipe would wait with nobody left to interrupt it: after a stop
    // request nothing more is written.
    if (!error_ && platform::PendingStopRequest() != platform::StopRequest::kNone) {
        error_ = std::make_error_code(std::errc::interrupted);
    }
    return static_cast<bool>(error_);
}

bool StdioBuffer::Failed() {
    if (!error_) error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return true;
}

StdioBuffer::int_type StdioBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (Stopped()) return traits_type::eof();
    errno = 0;
    if (std::fputc(ch, file_) == EOF && Failed()) return traits_type::eof();
    return ch;
}

std::streamsize StdioBuffer::xsputn(const char* text, std::streamsize count) {
    if (Stopped()) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) Failed();
    return static_cast<std::streamsize>(written);
}

int StdioBuffer::sync() {
    if (Stopped()) return -1;
    errno = 0;
    if (std::fflush(file_) != 0 && Failed()) return -1;
    return 0;
}

bool IsTerminal(std::FILE* file) {
#if defined(_WIN32)
    return _isatty(_fileno(file)) != 0;
#else
    return ::isatty(::fileno(file)) != 0;
#endif
}

}  // namespace velmora::cli
