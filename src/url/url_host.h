#pragma once

// The host of an http or https URL, read as browsers read it (the URL Standard's host parser).

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// `host` (UTF-8, as written between the userinfo and the port) serialized: percent-escapes
// decoded, ASCII lower-cased, labels with letters outside ASCII in Punycode (see HostToAscii,
// whose host-name rules such labels must also meet), IPv4 addresses in any of their decimal,
// octal, hex or shortened forms as four decimal numbers, IPv6 addresses in brackets,
// compressed and lower-cased. nullopt when it is no host: empty, a code point hosts may not
// hold (space, "%", "/", "<", ...), a number out of range or a name IDNA refuses.
std::optional<std::string> ParseUrlHost(std::string_view host);

}  // namespace velmora
