// POSIX: the standard streams take UTF-8 as it is.

#include <iostream>

#include "cli/console_stream.h"

namespace velmora::cli {

struct ConsoleStreams::State {};

ConsoleStreams::ConsoleStreams() = default;
ConsoleStreams::~ConsoleStreams() = default;

std::ostream& ConsoleStreams::out() { return std::cout; }
std::ostream& ConsoleStreams::err() { return std::cerr; }

}  // namespace velmora::cli
