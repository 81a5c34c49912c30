// Feeds arbitrary bytes as a site URL (typed, or from a profile someone else saved) to its
// checks: whatever the input, they must answer without reading outside it (AddressSanitizer)
// or undefined behaviour (UBSan), accept only an http or https URL with a host, and never give
// a URL to show that a control character could split.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"
#include "url/host_name.h"
#include "url/site_url_check.h"
#include "url/url_encoding.h"

namespace {

bool HasControl(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As the run gives it: trimmed, ending with "/".
    std::string url = velmora::Trim(std::string_view(reinterpret_cast<const char*>(data), size));
    if (url.empty()) return 0;
    if (url.back() != '/') url.push_back('/');
    const velmora::SiteUrlFault fault = velmora::FindSiteUrlFault(url);
    // The error line shows the URL so.
    if (HasControl(velmora::EncodeSiteUrl(url, velmora::NonAscii::kKeep))) __builtin_trap();
    if (fault == velmora::SiteUrlFault::kNone) {
        const velmora::HostSpan host = velmora::FindUrlHost(url);
        const bool web =
            url.size() > 5 && (velmora::EqualsIgnoreAsciiCase(url.substr(0, 5), "http:") ||
                               velmora::EqualsIgnoreAsciiCase(url.substr(0, 6), "https:"));
        if (host.begin >= host.end || host.end > url.size() || !web) __builtin_trap();
        for (const std::string& warning : velmora::SiteUrlWarnings(url)) {
            if (HasControl(warning)) __builtin_trap();
        }
    }
    return 0;
}
