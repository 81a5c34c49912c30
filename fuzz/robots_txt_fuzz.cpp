// Feeds arbitrary bytes to the robots.txt reader and matcher: the first line is a path, the
// rest the file. Long rules with many "*" must neither recurse nor take exponential time
// (libFuzzer's -timeout catches a slow match), and nothing may read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "page/robots_txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string_view path_line = input.substr(0, line_end);
    const std::string_view file =
        line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);
    const velmora::page::RobotsTxt robots = velmora::page::RobotsTxt::Parse(file);
    // A crawler always reads robots.txt itself, whatever the rules say.
    if (!robots.Allows("/robots.txt")) __builtin_trap();
    robots.Allows("/" + std::string(path_line));
    robots.Allows(path_line);
    return 0;
}
