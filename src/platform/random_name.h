#pragma once

// Temporary file names, the same on every platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace velmora::platform {

// Six characters of a-z and 0-9, different at each call and in each process. Letters of one
// case only, so that names stay distinct where the file system ignores case. Not for secrecy:
// the file is created only where no file of that name exists (O_EXCL, CREATE_NEW), and the
// caller tries another name when one does.
std::string RandomSuffix();

// Four characters of a-z and 0-9 derived from a machine's name (ASCII case ignored). Temporary
// names carry it with the process id, so that a run never judges by the process ids of another
// machine that writes into the same shared folder.
std::string HostTag(std::string_view host_name);

// The start of a temporary name that the process `process_id` of the machine tagged `host_tag`
// makes: `prefix` + `host_tag` + "-" + the id in decimal + "-"; RandomSuffix() follows.
std::string TemporaryNameStart(std::string_view prefix, std::string_view host_tag,
                               std::uint64_t process_id);

// The process id in `name` when it is exactly TemporaryNameStart(prefix, host_tag, id) followed
// by six characters of a-z and 0-9, with the id written as TemporaryNameStart writes it (no
// leading zero, not 0, at most ten digits); nullopt for every other name.
std::optional<std::uint64_t> TemporaryNameProcess(std::string_view name, std::string_view prefix,
                                                  std::string_view host_tag);

// Calls `create` (std::error_code(const std::string& name)) with `prefix` + RandomSuffix() until
// it succeeds, and then stores the name in `name`; a name that is taken (an error equal to
// std::errc::file_exists) is followed by another, up to 100 names. Returns create's last error.
template <class Create>
std::error_code CreateWithFreshName(std::string_view prefix, std::string& name, Create&& create) {
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = std::string(prefix) + RandomSuffix();
        error = create(candidate);
        if (!error) {
            name = std::move(candidate);
            return {};
        }
        if (error != std::errc::file_exists) break;
    }
    return error;
}

}  // namespace velmora::platform
