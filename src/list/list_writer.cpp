#include "list/list_writer.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

#include "list/list_file.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

constexpr std::string_view kXmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view kXmlFooter = "</urlset>\n";
constexpr std::string_view kIndexHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view kIndexFooter = "</sitemapindex>\n";

constexpr bool IsXmlSpecial(char c) {
    return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

// One pass over the text: find_first_of would search the set once for every character.
std::size_t FindXmlSpecial(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (IsXmlSpecial(text[at])) return at;
    }
    return std::string_view::npos;
}

void AppendXmlEscaped(std::string& out, std::string_view text) {
    // URLs here are percent-encoded: most hold none of these, and are copied whole.
    std::size_t start = 0;
    for (std::size_t at = FindXmlSpecial(text, 0); at != std::string_view::npos;
         at = FindXmlSpecial(text, start)) {
        out.append(text.substr(start, at - start));
        switch (text[at]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += "&apos;";
                break;
        }
        start = at + 1;
    }
    out.append(text.substr(start));
}

// <TAG><loc>URL</loc><lastmod>TIME</lastmod></TAG>
void AppendXmlEntry(std::string& out, std::string_view tag, std::string_view url,
                    std::optional<UnixTime> modified) {
    out += '<';
    out += tag;
    out += "><loc>";
    AppendXmlEscaped(out, url);
    out += "</loc>";
    if (modified) {
        out += "<lastmod>";
        AppendW3cDateTime(out, *modified);
        out += "</lastmod>";
    }
    out += "</";
    out += tag;
    out += ">\n";
}

// One file the URLs go into, with what is needed to keep it within the limits.
struct Part {
    Part(const platform::Directory& folder, const std::string& folder_path, const std::string& name)
        : file(folder, folder_path, name) {}
    explicit Part(std::ostream& stream) : file(stream) {}
    ListFile file;
    long long urls = 0;
    long long bytes = 0;
    std::optional<UnixTime> newest;
};

}  // namespace

std::string W3cDateTime(UnixTime time) {
    std::string text;
    AppendW3cDateTime(text, time);
    return text;
}

void AppendW3cDateTime(std::string& out, UnixTime time) {
    using namespace std::chrono;
    const sys_seconds when{seconds{time}};
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const auto second_of_day = static_cast<unsigned>((when - day).count());
    // Written digit by digit: a list of many pages formats one time for each.
    char text[] = "0000-00-00T00:00:00+00:00";
    const auto put = [&text](std::size_t at, unsigned value, std::size_t digits) {
        for (std::size_t i = digits; i-- > 0; value /= 10) {
            text[at + i] = static_cast<char>('0' + value % 10);
        }
    };
    const int year = static_cast<int>(date.year());
    if (year < 0 || year > 9999) {
        // Outside what four digits hold: never a real page's time.
        out += "1970-01-01T00:00:00+00:00";
        return;
    }
    put(0, static_cast<unsigned>(year), 4);
    put(5, static_cast<unsigned>(date.month()), 2);
    put(8, static_cast<unsigned>(date.day()), 2);
    put(11, second_of_day / 3600, 2);
    put(14, second_of_day / 60 % 60, 2);
    put(17, second_of_day % 60, 2);
    out.append(text, sizeof text - 1);
}

std::string PartFileName(std::string_view name, int part) {
    const std::size_t name_start = platform::SplitLastName(name).folder.size();
    // A leading "." belongs to the name (".sitemap" has no extension).
    std::size_t dot = name.find('.', name_start + 1);
    if (dot == std::string_view::npos || name_start == name.size()) dot = name.size();
    std::string result(name.substr(0, dot));
    result += '-';
    result += std::to_string(part);
    result += name.substr(dot);
    return result;
}

class ListWriter::Impl {
  public:
    Impl(const platform::Directory& folder, std::string folder_path, std::string file_name,
         std::string site_url, char separator, const ListOptions& options)
        : folder_(folder),
          folder_path_(std::move(folder_path)),
          file_name_(std::move(file_name)),
          site_url_(std::move(site_url)),
          separator_(separator),
          options_(options),
          xml_(options.format == ListFormat::kXml),
          splitting_(options.split && options.stream == nullptr) {}

    void Add(std::string_view url, std::optional<UnixTime> modified) {
        entry_.clear();
        if (xml_) {
            AppendXmlEntry(entry_, "url", url, options_.lastmod ? modified : std::nullopt);
        } else {
            entry_.append(url);
            entry_ += "\r\n";
        }
        const long long size = static_cast<long long>(entry_.size());
        if (parts_.empty() || (splitting_ && !Fits(parts_.back(), size))) StartPart();
        Part& part = parts_.back();
        part.file.Write(entry_);
        ++part.urls;
        part.bytes += size;
        if (modified && options_.lastmod && (!part.newest || *modified > *part.newest)) {
            part.newest = modified;
        }
    }

    ListSummary Commit() {
        ListSummary summary;
        if (parts_.empty()) return summary;
        EndPart();
        for (Part& part : parts_) {
            summary.urls += part.urls;
            summary.largest_urls = std::max(summary.largest_urls, part.urls);
            summary.largest_bytes = std::max(summary.largest_bytes, part.bytes);
        }
        summary.parts = static_cast<int>(parts_.size());
        // Every file is complete before the first is named, so a failure or a stop up to here
        // leaves all old files as they were.
        std::optional<ListFile> index;
        if (splitting_ && xml_) WriteIndex(index.emplace(folder_, folder_path_, file_name_));
        ThrowIfStopRequested();
        // The parts first: an index never names a part that is not in place.
        for (Part& part : parts_) part.file.Commit();
        if (index) index->Commit();
        return summary;
    }

  private:
    long long FooterSize() const { return xml_ ? static_cast<long long>(kXmlFooter.size()) : 0; }

    bool Fits(const Part& part, long long entry_size) const {
        return part.urls < kMaxUrlsPerList &&
               part.bytes + entry_size + FooterSize() <= kMaxBytesPerList;
    }

    void StartPart() {
        if (!parts_.empty()) EndPart();
        if (options_.stream != nullptr) {
            parts_.emplace_back(*options_.stream);
        } else {
            const std::string name =
                splitting_ ? PartFileName(file_name_, static_cast<int>(parts_.size()) + 1)
                           : file_name_;
            parts_.emplace_back(folder_, folder_path_, name);
        }
        if (xml_) {
            parts_.back().file.Write(kXmlHeader);
            parts_.back().bytes = static_cast<long long>(kXmlHeader.size());
        }
    }

    // Ends the current part: complete on disk, its compressor freed; it is named in Commit().
    void EndPart() {
        Part& part = parts_.back();
        if (xml_) {
            part.file.Write(kXmlFooter);
            part.bytes += static_cast<long long>(kXmlFooter.size());
        }
        part.file.Finish();
    }

    // Writes the whole index into `index`, which is not named yet.
    void WriteIndex(ListFile& index) {
        std::string text(kIndexHeader);
        std::string url;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            url = site_url_;
            AppendPathSegments(url, PartFileName(file_name_, static_cast<int>(i) + 1), separator_,
                               NonAscii::kEncode);
            AppendXmlEntry(text, "sitemap", url, parts_[i].newest);
        }
        text += kIndexFooter;
        index.Write(text);
        index.Finish();
    }

    const platform::Directory& folder_;
    std::string folder_path_;
    std::string file_name_;
    std::string site_url_;
    char separator_;
    ListOptions options_;
    bool xml_;
    bool splitting_;
    std::deque<Part> parts_;  // a deque: a ListFile stays where it was made
    std::string entry_;
};

ListWriter::ListWriter(const platform::Directory& folder, std::string folder_path,
                       std::string file_name, std::string site_url, char separator,
                       const ListOptions& options)
    : impl_(std::make_unique<Impl>(folder, std::move(folder_path), std::move(file_name),
                                   std::move(site_url), separator, options)) {}
ListWriter::~ListWriter() = default;
void ListWriter::Add(std::string_view url, std::optional<UnixTime> modified) {
    impl_->Add(url, modified);
}
ListSummary ListWriter::Commit() { return impl_->Commit(); }

}  // namespace velmora
