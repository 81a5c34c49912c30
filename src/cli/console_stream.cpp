#include "cli/console_stream.h"

#include <cstddef>

namespace velmora::cli {
namespace {

// How many bytes at the end of `text` belong to a character that is not complete yet.
std::size_t UnfinishedTail(std::string_view text) {
    // A character has at most four bytes: look back at most three for its lead byte.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: keep looking
        if (byte < 0x80) return 0;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;  // bytes that start no character: the sink decides what to show for them
}

}  // namespace

WholeCharacterBuffer::~WholeCharacterBuffer() { Deliver(true); }

WholeCharacterBuffer::int_type WholeCharacterBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (error_) return traits_type::eof();
    pending_.push_back(traits_type::to_char_type(ch));
    return ch;
}

std::streamsize WholeCharacterBuffer::xsputn(const char* text, std::streamsize count) {
    if (error_) return 0;
    pending_.append(text, static_cast<std::size_t>(count));
    // A long list on standard output is handed on as it comes, not kept whole.
    if (pending_.size() >= kHandOnBytes && !Deliver(false)) return 0;
    return count;
}

int WholeCharacterBuffer::sync() { return Deliver(false) ? 0 : -1; }

bool WholeCharacterBuffer::Deliver(bool everything) {
    const std::size_t keep = everything ? 0 : UnfinishedTail(pending_);
    const std::size_t ready = pending_.size() - keep;
    if (ready == 0) return true;
    if (error_) return false;  // a stream that failed once stays failed
    error_ = sink_(std::string_view(pending_).substr(0, ready));
    pending_.erase(0, ready);
    return !error_;
}

}  // namespace velmora::cli
