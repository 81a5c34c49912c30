#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A file that could not be written. what() is one Russian line naming the file and giving the
// system's reason: "Не удалось записать файл «<path>»: <reason>".
class WriteError : public std::runtime_error {
  public:
    WriteError(const std::string& path, const std::string& reason);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Writes a new version of `target` through a temporary file beside it whose name starts with
// "." (created by the constructor), then renames it over the target in Commit(). Until Commit()
// succeeds the target is left as it was; the destructor removes an uncommitted temporary. The
// new file keeps the old one's permissions (a new target gets 0666 less the umask). Every
// failure, the constructor's included, throws WriteError naming `target`; no folder is created.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);  // buffered (64 KiB)
    void Commit();                       // flush, sync, rename; a second call does nothing

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
