#pragma once

// Code loaded while the program runs: a module that another package may or may not have
// installed, so the program starts without it and its libraries.

#include <optional>
#include <string>
#include <utility>

namespace velmora::platform {

// A loaded shared module, its handle given back when the object goes. Its code stays mapped
// until the program ends, as the libraries it brings (Qt, say) cannot be unloaded cleanly.
// POSIX only: on Windows nothing loads modules yet.
class SharedLibrary {
  public:
    // Loads the module at `path` and binds all its symbols at once, so a missing library shows
    // now and not at the first call. `path` is a path for our own modules; a system library's
    // soname ("libidn2.so.0") is found where the program's own libraries are found.
    // nullopt, with `error` set to the system's reason, when it cannot be loaded.
    static std::optional<SharedLibrary> Open(const std::string& path, std::string& error);

    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function the module exports as `name`, of type `F` (such as `int(const char*)`), which
    // the caller must know to be its type; nullptr when the module exports no such name.
    template <typename F>
    F* Function(const char* name) const {
        return reinterpret_cast<F*>(Address(name));
    }

  private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* Address(const char* name) const;

    void* handle_;
};

}  // namespace velmora::platform
