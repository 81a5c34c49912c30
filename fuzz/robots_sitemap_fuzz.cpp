// robots.txt comes from the site folder: its edit must never crash, and editing the edited text
// again must change nothing (every added line is found, every dropped one is gone).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "list/robots_sitemap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line, when there is one, is also a URL to drop: it steers the dropping too.
    const std::size_t line_end = input.find('\n');
    const std::string dropped(line_end == std::string_view::npos ? std::string_view()
                                                                 : input.substr(0, line_end));
    const velmora::RobotsTxtEdit edit{
        .add = {"https://example.org/sitemap.xml", "https://example.org/sitemap-2.txt"},
        .drop = {"https://example.org/sitemap-3.txt", dropped}};
    const velmora::EditedRobotsTxt first = velmora::EditRobotsTxtText(input, edit);
    const std::string text = first.text.value_or(std::string(input));
    const velmora::EditedRobotsTxt again = velmora::EditRobotsTxtText(text, edit);
    if (!again.added.empty() || !again.dropped.empty() || again.text) std::abort();
    return 0;
}
