#include "list/zlib_calls.h"

#include "text/text.h"
#include "texts/files.h"

namespace velmora {

#ifdef VELMORA_ZLIB_SONAME

namespace {

template <typename F>
bool Take(const platform::SharedLibrary& library, const char* name, F*& function,
          std::string& missing) {
    function = library.Function<F>(name);
    if (function == nullptr) missing = name;
    return function != nullptr;
}

}  // namespace

std::optional<LoadedZlib> LoadedZlib::Load(const std::string& soname, std::string& error) {
    std::optional<platform::SharedLibrary> library = platform::SharedLibrary::Open(soname, error);
    if (!library) return std::nullopt;
    ZlibCalls calls{};
    std::string missing;
    if (!Take(*library, "deflateInit2_", calls.deflate_init2, missing) ||
        !Take(*library, "deflate", calls.deflate, missing) ||
        !Take(*library, "deflateEnd", calls.deflate_end, missing) ||
        !Take(*library, "inflateInit2_", calls.inflate_init2, missing) ||
        !Take(*library, "inflate", calls.inflate, missing) ||
        !Take(*library, "inflateEnd", calls.inflate_end, missing)) {
        error = FillTemplate(texts::kZlibFunctionMissing, {soname, missing});
        return std::nullopt;
    }
    return LoadedZlib(std::move(*library), calls);
}

const ZlibCalls* Zlib(std::string& error) {
    static std::string load_error;
    // Kept to the end of the run: a list may be compressed until the program ends.
    static const std::optional<LoadedZlib> zlib = LoadedZlib::Load(VELMORA_ZLIB_SONAME, load_error);
    if (!zlib) {
        error = load_error;
        return nullptr;
    }
    return &zlib->calls();
}

#else

const ZlibCalls* Zlib(std::string& /*error*/) {
    static const ZlibCalls linked{&::deflateInit2_, &::deflate, &::deflateEnd,
                                  &::inflateInit2_, &::inflate, &::inflateEnd};
    return &linked;
}

#endif

}  // namespace velmora
