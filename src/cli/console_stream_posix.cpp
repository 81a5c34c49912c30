// POSIX: the standard streams take UTF-8 as it is; standard output goes through C stdio so
// that the reason of a failed write is kept.

#include <cstdio>
#include <iostream>

#include "cli/console_stream.h"

namespace velmora::cli {

const std::string_view kTextLineEnd = "\n";

struct ConsoleStreams::State {
    StdioBuffer out_buffer{stdout};
    std::ostream out{&out_buffer};
    ~State() { out.flush(); }
};

ConsoleStreams::ConsoleStreams() : state_(std::make_unique<State>()) {}
ConsoleStreams::~ConsoleStreams() = default;

std::ostream& ConsoleStreams::out() { return state_->out; }
std::ostream& ConsoleStreams::err() { return std::cerr; }

}  // namespace velmora::cli
