#include "url/site_url_check.h"

#include <algorithm>
#include <cstddef>

#include "text/text.h"
#include "texts/inputs.h"
#include "url/host_name.h"
#include "url/uri_reference.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool HasInvalidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) return true;
        pos += length;
    }
    return false;
}

// The number of the character, counted in the URL as shown, that holds byte `offset` of the
// URL's %XX form: a letter outside ASCII is one character shown but up to twelve bytes read.
long long ShownCharacterNumber(std::string_view site_url, std::size_t offset) {
    long long shown = 0;
    std::size_t read = 0;
    for (std::size_t pos = 0; pos < site_url.size();) {
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(site_url, pos));
        const std::string_view character = site_url.substr(pos, length);
        std::string as_read;
        std::string as_shown;
        AppendSiteUrlText(as_read, character, NonAscii::kEncode);
        AppendSiteUrlText(as_shown, character, NonAscii::kKeep);
        if (offset < read + as_read.size()) {
            return shown + 1 + static_cast<long long>(as_shown == as_read ? offset - read : 0);
        }
        read += as_read.size();
        shown += as_shown == character && length > 1 ? 1 : static_cast<long long>(as_shown.size());
        pos += length;
    }
    return shown + 1;
}

// Leading zeros allowed, as RFC 3986 reads a port.
bool IsPortNumber(std::string_view digits) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 5) return false;
    long long value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value <= 65535;
}

}  // namespace

std::vector<std::string> SiteUrlWarnings(std::string_view site_url) {
    std::vector<std::string> warnings;
    const std::string shown = EncodeSiteUrl(site_url, NonAscii::kKeep);
    const auto warn = [&](std::string_view format) {
        warnings.push_back(FillTemplate(format, {shown}));
    };
    // The reader takes ASCII only; spaces, non-ASCII letters and stray bytes are looked at on
    // their own below. A host in %XX is a valid name for it, so the host is checked apart.
    std::string ascii;
    AppendSiteUrlText(ascii, site_url, NonAscii::kEncode);
    const UriReference uri = ReadUriReference(ascii);
    if (!uri.valid) {
        warnings.push_back(FillTemplate(texts::kSiteUrlMalformed,
                                        {shown, ShownCharacterNumber(site_url, uri.error_offset)}));
    } else {
        if (!IsPortNumber(uri.port)) {
            warnings.push_back(FillTemplate(texts::kSiteUrlPort, {shown, uri.port}));
        }
        if (uri.has_query) {
            warn(texts::kSiteUrlQuery);
        }
        if (uri.has_fragment) {
            warn(texts::kSiteUrlFragment);
        }
    }
    const HostSpan host = FindUrlHost(site_url);
    const std::string_view host_name = site_url.substr(host.begin, host.end - host.begin);
    if (IsInternationalHost(host_name) && !HostToAscii(host_name)) {
        warnings.push_back(FillTemplate(texts::kSiteUrlHostName,
                                        {shown, EncodeSiteUrl(host_name, NonAscii::kKeep)}));
    }
    if (site_url.find(' ') != std::string_view::npos) {
        warn(texts::kSiteUrlSpaces);
    }
    if (HasControl(site_url)) {
        warn(texts::kSiteUrlControls);
    }
    if (HasInvalidUtf8(site_url)) {
        warn(texts::kSiteUrlNotUtf8);
    }
    return warnings;
}

SiteUrlFault FindSiteUrlFault(std::string_view site_url) {
    const std::size_t colon = site_url.find(':');
    const std::string_view scheme = site_url.substr(0, colon);
    const bool web_scheme =
        colon != std::string_view::npos &&
        (EqualsIgnoreAsciiCase(scheme, "http") || EqualsIgnoreAsciiCase(scheme, "https"));
    if (!web_scheme) return SiteUrlFault::kNotWeb;
    // FindUrlHost is empty also without "//": "https:/a/" names no site either.
    const HostSpan host = FindUrlHost(site_url);
    return host.begin == host.end ? SiteUrlFault::kNoHost : SiteUrlFault::kNone;
}

std::size_t UrlPathStart(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    const std::size_t host_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const std::size_t slash = url.find('/', host_start);
    return slash == std::string_view::npos ? url.size() : slash;
}

bool IsHostRoot(std::string_view site_url) {
    const std::string url = Trim(site_url);
    return url.size() - UrlPathStart(url) <= 1;
}

}  // namespace velmora
