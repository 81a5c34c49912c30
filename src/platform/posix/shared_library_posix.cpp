// POSIX side of shared_library.h: dlopen and dlsym.

#include <dlfcn.h>

#include "platform/shared_library.h"

namespace velmora::platform {

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& path, std::string& error) {
    // RTLD_LOCAL: the module's symbols (and those of the libraries it brings) stay its own.
    // RTLD_NODELETE: the libraries a module brings (Qt) keep global state that unloading them
    // would cut off, so closing only gives the handle back.
    void* const handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* const reason = ::dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* SharedLibrary::Address(const char* name) const { return ::dlsym(handle_, name); }

}  // namespace velmora::platform
