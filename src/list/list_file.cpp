#include "list/list_file.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "list/atomic_file.h"
#include "list/zlib_calls.h"
#include "text/text.h"
#include "texts/files.h"

namespace velmora {
namespace {

// The gzip stream of one file, freed with it.
class GzipStream {
  public:
    explicit GzipStream(const std::string& target) : target_(target), zlib_(Load(target)) {
        // 15 + 16: the largest window with a gzip header and trailer.
        if (zlib_.deflate_init2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                                Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                                static_cast<int>(sizeof(z_stream))) != Z_OK) {
            throw WriteError(target_, texts::kGzipStartFailed);
        }
    }
    ~GzipStream() { zlib_.deflate_end(&stream_); }
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    void Write(std::string_view bytes, AtomicFileWriter& out) { Deflate(bytes, Z_NO_FLUSH, out); }
    void Finish(AtomicFileWriter& out) { Deflate({}, Z_FINISH, out); }

  private:
    static const ZlibCalls& Load(const std::string& target) {
        std::string error;
        const ZlibCalls* const zlib = Zlib(error);
        if (zlib == nullptr) throw WriteError(target, FillTemplate(texts::kZlibNotLoaded, {error}));
        return *zlib;
    }

    void Deflate(std::string_view bytes, int flush, AtomicFileWriter& out) {
        // zlib's interface is not const-correct; it never writes through next_in.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_.avail_in = static_cast<uInt>(bytes.size());
        int status = Z_OK;
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(chunk_.data());
            stream_.avail_out = static_cast<uInt>(chunk_.size());
            status = zlib_.deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) throw WriteError(target_, texts::kGzipFailed);
            out.Write(std::string_view(chunk_.data(), chunk_.size() - stream_.avail_out));
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }

    const std::string& target_;
    const ZlibCalls& zlib_;
    z_stream stream_{};
    std::array<char, 64 * 1024> chunk_{};
};

}  // namespace

class ListFile::Impl {
  public:
    virtual ~Impl() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void Finish() = 0;
    virtual void Commit() = 0;
};

namespace {

class FileImpl final : public ListFile::Impl {
  public:
    FileImpl(const platform::Directory& folder, const std::string& folder_path,
             const std::string& relative)
        : target_(folder_path + relative), writer_(folder, folder_path, relative) {
        if (IsGzipName(target_)) gzip_.emplace(target_);
    }

    void Write(std::string_view bytes) override {
        if (gzip_) {
            gzip_->Write(bytes, writer_);
        } else {
            writer_.Write(bytes);
        }
    }

    void Finish() override {
        if (gzip_) {
            gzip_->Finish(writer_);
            gzip_.reset();
        }
        writer_.Finish();
    }

    void Commit() override {
        Finish();
        writer_.Commit();
    }

  private:
    std::string target_;
    AtomicFileWriter writer_;
    std::optional<GzipStream> gzip_;
};

class StreamImpl final : public ListFile::Impl {
  public:
    explicit StreamImpl(std::ostream& stream) : stream_(stream) {}

    void Write(std::string_view bytes) override {
        stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!stream_) throw StreamWriteError();
    }
    void Finish() override {}
    void Commit() override {
        stream_.flush();
        if (!stream_) throw StreamWriteError();
    }

  private:
    std::ostream& stream_;
};

}  // namespace

ListFile::ListFile(const platform::Directory& folder, const std::string& folder_path,
                   const std::string& relative)
    : impl_(std::make_unique<FileImpl>(folder, folder_path, relative)) {}
ListFile::ListFile(std::ostream& stream) : impl_(std::make_unique<StreamImpl>(stream)) {}
ListFile::~ListFile() = default;
void ListFile::Write(std::string_view bytes) { impl_->Write(bytes); }
void ListFile::Finish() { impl_->Finish(); }
void ListFile::Commit() { impl_->Commit(); }

ListFormat FormatForListName(std::string_view name) {
    if (IsGzipName(name)) name.remove_suffix(3);
    const bool xml =
        name.size() >= 4 && EqualsIgnoreAsciiCase(name.substr(name.size() - 4), ".xml");
    return xml ? ListFormat::kXml : ListFormat::kText;
}

bool IsGzipName(std::string_view name) {
    return name.size() >= 3 && EqualsIgnoreAsciiCase(name.substr(name.size() - 3), ".gz");
}

std::optional<std::string> Gunzip(std::string_view bytes, std::size_t max_bytes) {
    std::string error;
    const ZlibCalls* const zlib = Zlib(error);
    if (zlib == nullptr) return std::nullopt;
    // Freed on every way out.
    struct Inflater {
        const ZlibCalls& zlib;
        z_stream stream{};
        bool ready = false;
        ~Inflater() {
            if (ready) zlib.inflate_end(&stream);
        }
    } inflater{*zlib};
    z_stream& stream = inflater.stream;
    // 15 + 16: a gzip header and trailer, as GzipStream writes them.
    if (zlib->inflate_init2(&stream, 15 + 16, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) !=
        Z_OK) {
        return std::nullopt;
    }
    inflater.ready = true;
    // zlib's interface is not const-correct; it never writes through next_in.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int status = zlib->inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;
        const std::size_t got = chunk.size() - stream.avail_out;
        if (got > max_bytes - out.size()) return std::nullopt;
        out.append(chunk.data(), got);
        if (status == Z_STREAM_END) return out;
        if (got == 0 && stream.avail_in == 0) return std::nullopt;  // cut short
    }
}

}  // namespace velmora
