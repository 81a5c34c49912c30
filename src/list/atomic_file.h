#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/directory.h"

namespace velmora {

// A file that could not be written. what() is one Russian line naming the file and giving the
// system's reason: "Не удалось записать файл «<path>»: <reason>".
class WriteError : public std::runtime_error {
  public:
    WriteError(const std::string& path, const std::string& reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

// Writes a new version of a file and gives it the file's name in one step in Commit(). Until
// then the file is left as it was, and the new version has no name (where the system allows;
// elsewhere a short name beginning with "." that names its process, so that the next writer in
// that folder removes it when a killed run left it: platform::NewFile::Create); the destructor
// discards an uncommitted one. The new file keeps the old one's permissions (a new file gets
// 0666 less the umask). When the file is a symbolic link to a regular file, the link's target
// is replaced and the link stays; a dangling link or one to anything else is refused before
// anything is written. Every failure, the constructor's included, throws WriteError naming the
// file; no folder is created.
class AtomicFileWriter {
  public:
    // What the new version keeps of the old one besides its permissions and owner.
    enum class Keep {
        kPermissions,
        // also its ACL and extended attributes (NewFile::CopyExtendedAttributesFrom); when they
        // cannot be copied, the constructor throws WriteError and the file stays as it was
        kEverything,
    };

    // The file `relative` (a name, possibly below existing subfolders) of the open folder
    // `folder`, whose path is `folder_path` (ends with a separator; used in messages).
    AtomicFileWriter(const platform::Directory& folder, const std::string& folder_path,
                     const std::string& relative, Keep keep = Keep::kPermissions);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);  // buffered (64 KiB)
    // Flushes and syncs the complete file, still unnamed; nothing may be written after it.
    // Lets a caller with several files make all of them complete before naming any.
    void Finish();
    void Commit();  // Finish() if not done, then name it; a second call does nothing

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
