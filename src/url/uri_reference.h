#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// What the site URL check needs to know of an RFC 3986 URI reference.
struct UriReference {
    bool valid = false;
    std::size_t error_offset = 0;  // the first character that breaks the syntax, when not valid
    std::string_view scheme;       // empty for a relative reference
    bool has_authority = false;    // "//" after the scheme
    std::string_view host;         // as written, brackets of an IP literal included
    std::string_view port;         // the digits after the host's ":", maybe none
    bool has_query = false;
    bool has_fragment = false;
};

// Reads `text` as an RFC 3986 URI-reference (absolute URI or relative reference). Only ASCII
// is accepted: anything else has to be percent-encoded first. The views point into `text`.
UriReference ReadUriReference(std::string_view text);

}  // namespace velmora
