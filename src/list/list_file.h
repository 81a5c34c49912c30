#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "list/list_options.h"
#include "platform/directory.h"

namespace velmora {

// One list file on its way to disk: written through AtomicFileWriter, gzip-compressed when
// its name ends in ".gz". Until Commit() the target is left as it was; dropping the object
// uncommitted discards the new file. Failures throw WriteError naming the target.
class ListFile {
  public:
    // The file `relative` of the open folder `folder`, whose path is `folder_path` (ends with
    // a separator; used in messages).
    ListFile(const platform::Directory& folder, const std::string& folder_path,
             const std::string& relative);
    // The list written to `stream` as it comes (never compressed); a stream that fails throws
    // StreamWriteError.
    explicit ListFile(std::ostream& stream);
    ~ListFile();
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    void Write(std::string_view bytes);
    // Ends the compressed stream, frees the compressor and makes the file complete on disk,
    // still without its name; nothing may be written after it.
    void Finish();
    // Finish() if not done, then the rename over the target.
    void Commit();

    class Impl;  // a file or a stream, in list_file.cpp

  private:
    std::unique_ptr<Impl> impl_;
};

// Writing the list to a stream (standard output) failed; the stream's owner knows why.
class StreamWriteError : public std::runtime_error {
  public:
    StreamWriteError() : std::runtime_error("the list could not be written to its stream") {}
};

// True when the file name ends in ".gz" (ASCII case ignored).
bool IsGzipName(std::string_view name);

// The format a list file's name asks for: a sitemaps.org urlset for "*.xml" and "*.xml.gz"
// (ASCII case ignored), which search engines read as XML whatever they hold; else a text list.
ListFormat FormatForListName(std::string_view name);

// The uncompressed bytes of the gzip data `bytes` (its first member); nullopt when it is not
// gzip, is damaged or cut short, or would give more than `max_bytes`.
std::optional<std::string> Gunzip(std::string_view bytes, std::size_t max_bytes);

}  // namespace velmora
