#include "cli/output_buffer.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {

bool StdioBuffer::Failed() {
    if (!error_) error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return true;
}

StdioBuffer::int_type StdioBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (error_) return traits_type::eof();
    errno = 0;
    if (std::fputc(ch, file_) == EOF && Failed()) return traits_type::eof();
    return ch;
}

std::streamsize StdioBuffer::xsputn(const char* text, std::streamsize count) {
    if (error_) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) Failed();
    return static_cast<std::streamsize>(written);
}

int StdioBuffer::sync() {
    if (error_) return -1;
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
