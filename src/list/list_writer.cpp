#include "list/list_writer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "list/list_file.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

constexpr std::string_view kXmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
// With the pages' language versions, the list declares the namespace of their links.
constexpr std::string_view kXmlHeaderWithAlternates =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
    "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n";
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
                    std::optional<UnixTime> modified,
                    std::span<const AlternateUrl> alternates = {}) {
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
    for (const AlternateUrl& alternate : alternates) {
        out += "<xhtml:link rel=\"alternate\" hreflang=\"";
        AppendXmlEscaped(out, alternate.language);
        out += "\" href=\"";
        AppendXmlEscaped(out, alternate.url);
        out += "\"/>";
    }
    out += "</";
    out += tag;
    out += ">\n";
}

// How many characters `text` takes once XML-escaped (AppendXmlEscaped).
std::size_t XmlEscapedLength(std::string_view text) {
    std::size_t length = text.size();
    for (const char c : text) {
        if (c == '&') length += 4;
        if (c == '<' || c == '>') length += 3;
        if (c == '"' || c == '\'') length += 5;
    }
    return length;
}

// sitemaps.org wants a loc of less than 2,048 characters (its schema allows 2,048): counted as
// written in the file, escapes included, so the stricter reading holds too. The URL is ASCII.
bool FitsInLoc(std::string_view url) { return XmlEscapedLength(url) < kMaxLocCharacters; }

// The last moment W3C Datetime can write: 9999-12-31T23:59:59Z.
constexpr UnixTime kLastW3cTime = 253402300799;

// The latest modification time a list states: a day past now. Clocks disagree by hours (FAT
// and exFAT keep local time, another machine's clock runs ahead), never by days; a time further
// on is a damaged disk's or a broken clock's, and search engines distrust a list that has one.
UnixTime LatestListedTime() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return std::min<UnixTime>(now.time_since_epoch().count() + 24 * 60 * 60, kLastW3cTime);
}

// An index larger than search engines read is none this program wrote.
constexpr std::size_t kMaxIndexBytes = kMaxBytesPerList;
// What an XML list that is not split reads of the file it replaces, to find an old index there:
// an index this size lists thousands of parts, and a larger file is an old list of URLs, which
// need not be read at every run.
constexpr std::size_t kMaxReplacedIndexBytes = std::size_t{1} << 20;

// One file the URLs go into, with what is needed to keep it within the limits.
struct Part {
    Part(const platform::Directory& folder, const std::string& folder_path,
         const std::string& file_name)
        : file(folder, folder_path, file_name), name(file_name) {}
    explicit Part(std::ostream& stream) : file(stream) {}
    ListFile file;
    std::string name;  // relative to the folder; empty for a stream
    long long urls = 0;
    long long bytes = 0;
    std::optional<UnixTime> newest;
};

}  // namespace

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
          splitting_(options.split && options.stream == nullptr),
          line_end_(options.stream != nullptr ? options.stream_line_end : kListFileLineEnd),
          latest_time_(LatestListedTime()) {}

    void Add(std::string_view url, std::optional<UnixTime> modified,
             std::span<const AlternateUrl> alternates) {
        if (xml_ && !FitsInLoc(url)) {
            LeaveOutLongUrl(url);
            return;
        }
        std::optional<UnixTime> lastmod = xml_ && options_.lastmod ? modified : std::nullopt;
        if (lastmod && (*lastmod < 0 || *lastmod > latest_time_)) {
            ++times_left_out_;
            lastmod.reset();
        }
        entry_.clear();
        if (xml_) {
            AppendXmlEntry(entry_, "url", url, lastmod, alternates);
        } else {
            entry_.append(url);
            entry_ += line_end_;
        }
        const long long size = static_cast<long long>(entry_.size());
        if (parts_.empty() || (splitting_ && !Fits(parts_.back(), size))) StartPart();
        Part& part = parts_.back();
        part.file.Write(entry_);
        ++part.urls;
        part.bytes += size;
        if (lastmod && (!part.newest || *lastmod > *part.newest)) part.newest = lastmod;
    }

    ListSummary Commit() {
        ListSummary summary;
        summary.times_left_out = times_left_out_;
        summary.urls_too_long = urls_too_long_;
        summary.too_long = too_long_;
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
        if (Indexed()) WriteIndex(index.emplace(folder_, folder_path_, file_name_));
        if (!Indexed() && options_.stream == nullptr) PrepareStaleParts();
        ThrowIfStopRequested();
        if (!index) {
            for (Part& part : parts_) part.file.Commit();
            NameWritten(summary);
            RemoveStaleParts(summary);
            return summary;
        }
        // The parts first: an index never names a part that is not in place. Their names are
        // new, so until the index is renamed the old one lists its own parts, all still there.
        std::size_t named = 0;
        try {
            for (; named < parts_.size(); ++named) parts_[named].file.Commit();
            index->Commit();
        } catch (...) {
            RemoveOwnParts(named);  // no index lists them
            throw;
        }
        summary.written_names.push_back(file_name_);
        NameWritten(summary);
        RemoveStaleParts(summary);
        return summary;
    }

  private:
    bool Indexed() const { return splitting_ && xml_; }

    void NameWritten(ListSummary& summary) const {
        for (const Part& part : parts_) {
            if (!part.name.empty()) summary.written_names.push_back(part.name);
        }
    }

    void LeaveOutLongUrl(std::string_view url) {
        if (too_long_.size() < kNamedTooLongUrls) too_long_.emplace_back(url);
        ++urls_too_long_;
    }

    std::string_view LastName() const { return platform::SplitLastName(file_name_).name; }

    std::string_view FolderPart() const { return platform::SplitLastName(file_name_).folder; }

    // Opens the parts' folder and reads which parts the index that this run replaces lists,
    // when it has `max_index_bytes` at most.
    void ReadReplacedIndex(std::size_t max_index_bytes) {
        const std::string_view folder_part = FolderPart();
        if (!parts_folder_.OpenBelow(folder_,
                                     folder_part.empty() ? "." : std::string(folder_part))) {
            if (std::optional<std::string> index = ReadOldIndex(max_index_bytes)) {
                old_parts_ = PartsListedIn(*index, LastName());
            }
        }
    }

    // Reads which parts the index that this run replaces lists, and draws a run id none of
    // them has.
    void PrepareIndexedParts() {
        ReadReplacedIndex(kMaxIndexBytes);
        std::vector<std::string> taken;
        for (const std::string& part : old_parts_) taken.emplace_back(PartRunId(part, LastName()));
        run_id_ = NewRunId(taken);
    }

    // A list that is not an index replaces one: the parts it listed become stale. Only an XML
    // list's name is read; a larger file is a list of URLs, never an index this program wrote.
    void PrepareStaleParts() {
        if (xml_) {
            ReadReplacedIndex(kMaxReplacedIndexBytes);
        } else {
            const std::string_view folder_part = FolderPart();
            (void)parts_folder_.OpenBelow(folder_,
                                          folder_part.empty() ? "." : std::string(folder_part));
        }
    }

    std::optional<std::string> ReadOldIndex(std::size_t max_bytes) const {
        const std::string name(LastName());
        std::optional<std::string> bytes =
            platform::ReadRegularFile(parts_folder_, name, max_bytes);
        if (bytes && IsGzipName(name)) return Gunzip(*bytes, kMaxIndexBytes);
        return bytes;
    }

    // After a failure: the first `count` parts of this run are named, and nothing lists them.
    void RemoveOwnParts(std::size_t count) const noexcept {
        try {
            for (std::size_t i = 0; i < count; ++i) {
                platform::RemoveRegularFile(
                    parts_folder_, PartFileName(LastName(), run_id_, static_cast<int>(i) + 1));
            }
        } catch (...) {  // out of memory for a name: the parts stay, the old list is intact
        }
    }

    // The new list is in place: the files of the same list it no longer uses go. A part that
    // cannot be removed is only a file more; the list is complete, so nothing here throws.
    void RemoveStaleParts(ListSummary& summary) const noexcept {
        if (!parts_folder_.is_open()) return;
        try {
            StalePartRemoval removal;
            for (const std::string& part : old_parts_) {
                if (PartRunId(part, LastName()) != run_id_) {
                    RemoveStalePart(parts_folder_, FolderPart(), part, removal);
                }
            }
            const bool text_split = splitting_ && !xml_;
            RemoveStaleTextParts(parts_folder_, file_name_,
                                 text_split ? static_cast<int>(parts_.size()) : 0, text_split,
                                 removal);
            summary.removed_part_names = std::move(removal.removed);
            summary.part_removal_failures = std::move(removal.failures);
        } catch (...) {  // out of memory for a name: the stale files stay, the list is whole
        }
    }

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
            parts_.emplace_back(folder_, folder_path_, NextPartName());
        }
        if (xml_) {
            const std::string_view header =
                options_.indexable ? kXmlHeaderWithAlternates : kXmlHeader;
            parts_.back().file.Write(header);
            parts_.back().bytes = static_cast<long long>(header.size());
        }
    }

    // The file name of the part StartPart begins.
    std::string NextPartName() {
        const int number = static_cast<int>(parts_.size()) + 1;
        if (!splitting_) return file_name_;
        if (!xml_) return PartFileName(file_name_, number);
        if (run_id_.empty()) PrepareIndexedParts();
        return PartFileName(file_name_, run_id_, number);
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
            AppendPathSegments(url, PartFileName(file_name_, run_id_, static_cast<int>(i) + 1),
                               separator_, NonAscii::kEncode);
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
    std::string_view line_end_;  // of a text list
    UnixTime latest_time_;       // a later modification time gets no lastmod
    long long times_left_out_ = 0;
    long long urls_too_long_ = 0;
    std::vector<std::string> too_long_;
    std::deque<Part> parts_;  // a deque: a ListFile stays where it was made
    std::string entry_;
    // A split XML list's: the parts' folder, this run's id and the parts of the index replaced.
    platform::Directory parts_folder_;
    std::string run_id_;
    std::vector<std::string> old_parts_;
};

ListWriter::ListWriter(const platform::Directory& folder, std::string folder_path,
                       std::string file_name, std::string site_url, char separator,
                       const ListOptions& options)
    : impl_(std::make_unique<Impl>(folder, std::move(folder_path), std::move(file_name),
                                   std::move(site_url), separator, options)) {}
ListWriter::~ListWriter() = default;
void ListWriter::Add(std::string_view url, std::optional<UnixTime> modified,
                     std::span<const AlternateUrl> alternates) {
    impl_->Add(url, modified, alternates);
}
ListSummary ListWriter::Commit() { return impl_->Commit(); }

}  // namespace velmora
