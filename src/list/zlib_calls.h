#pragma once

// The zlib functions the .gz lists use. Most lists are not compressed, so where the build says
// so (VELMORA_ZLIB_SONAME) the library is loaded at the first .gz list instead of at every
// start; elsewhere the functions are the ones linked in.

#include <zlib.h>

#include <optional>
#include <string>

#ifdef VELMORA_ZLIB_SONAME
#include "platform/shared_library.h"
#endif

namespace velmora {

struct ZlibCalls {
    decltype(&::deflateInit2_) deflate_init2;
    decltype(&::deflate) deflate;
    decltype(&::deflateEnd) deflate_end;
    decltype(&::inflateInit2_) inflate_init2;
    decltype(&::inflate) inflate;
    decltype(&::inflateEnd) inflate_end;
};

// The functions, loaded once; nullptr when the library cannot be loaded, with `error` set to
// what the system said.
const ZlibCalls* Zlib(std::string& error);

#ifdef VELMORA_ZLIB_SONAME
// A zlib loaded while the program runs, with the functions taken from it.
class LoadedZlib {
  public:
    // nullopt, with `error` set, when the library `soname` or one of the functions is missing.
    static std::optional<LoadedZlib> Load(const std::string& soname, std::string& error);
    const ZlibCalls& calls() const { return calls_; }

  private:
    LoadedZlib(platform::SharedLibrary library, const ZlibCalls& calls)
        : library_(std::move(library)), calls_(calls) {}

    platform::SharedLibrary library_;
    ZlibCalls calls_;
};
#endif

}  // namespace velmora
