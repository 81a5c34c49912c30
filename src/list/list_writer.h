#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_options.h"
#include "list/part_names.h"
#include "list/stale_parts.h"
#include "platform/directory.h"

namespace velmora {

// Seconds since 1970-01-01 UTC.
using UnixTime = std::int64_t;

// A loc of an XML list holds fewer characters than this (sitemaps.org).
inline constexpr std::size_t kMaxLocCharacters = 2048;
// How many of the URLs left out for their length ListSummary names.
inline constexpr std::size_t kNamedTooLongUrls = 10;

// W3C Datetime with its zone, in UTC: "2026-12-15T08:01:18+00:00".
// Times outside the years 0000-9999 are written as 1970-01-01T00:00:00+00:00.
void AppendW3cDateTime(std::string& out, UnixTime time);

// A language version of a page: <xhtml:link rel="alternate" hreflang="LANGUAGE" href="URL"/>.
struct AlternateUrl {
    std::string language;
    std::string url;  // absolute, ASCII
};

struct ListSummary {
    long long urls = 0;           // URLs written, over all parts
    long long largest_urls = 0;   // the most URLs in one file
    long long largest_bytes = 0;  // the most bytes (before compression) in one file
    int parts = 0;                // files the URLs went into (the index not counted)
    // Pages written without lastmod because their modification time cannot be right: before
    // 1970, or more than a day after the writer was made (the run's start).
    long long times_left_out = 0;
    // The files this run named, relative to the folder as the list's file name is: a split XML
    // list's index first, then each part (the list file itself when it is not split); none
    // for a stream.
    std::vector<std::string> written_names;
    // Old parts this run removed, named relative to the folder as the list's file name is.
    std::vector<std::string> removed_part_names;
    // The old parts this run meant to remove and could not: only files more, the list is whole.
    std::vector<PartRemovalFailure> part_removal_failures;
    // Pages left out of an XML list because their loc, escaped as written, would hold
    // kMaxLocCharacters characters or more; the first kNamedTooLongUrls of their URLs.
    long long urls_too_long = 0;
    std::vector<std::string> too_long;
    bool OverLimits() const {
        return largest_urls > kMaxUrlsPerList || largest_bytes > kMaxBytesPerList;
    }
};

// Streams URLs into the list file `file_name` of an open folder in the chosen format; with
// `split`, into parts that each stay within the limits search engines read (text:
// PartFileName(file_name, n)), and for XML into parts named for this run
// (PartFileName(file_name, run id, n)) and an index in `file_name` that lists them by their URLs
// below the site URL. Every file goes through AtomicFileWriter. Nothing is created before the
// first URL, and nothing replaces an old file before Commit(), which completes every file, the
// index included, before it names the first one: parts first, the index last. An XML list
// switches to the new parts at once when the index is renamed; the parts only the old index
// listed are removed after it. Once the new list is in place, the files of the same list that
// it no longer uses go too (ListSummary::removed_part_names): the text parts past its count (all
// of them when it is not a split text list), the unsplit text list a split one replaces, and
// the parts an old index of the same name listed. Failures to write throw WriteError; failures
// to remove are only recorded (ListSummary::part_removal_failures).
class ListWriter {
  public:
    // The files go into the open folder `folder`, whose path `folder_path` (ends with a
    // separator) names them in messages; `folder` must stay open until Commit() returns.
    // `site_url` is already encoded for the list; `separator` separates folders in file_name.
    ListWriter(const platform::Directory& folder, std::string folder_path, std::string file_name,
               std::string site_url, char separator, const ListOptions& options);
    ~ListWriter();
    ListWriter(const ListWriter&) = delete;
    ListWriter& operator=(const ListWriter&) = delete;

    // `url` must be ASCII-safe for XML already; it is XML-escaped here, and left out of an XML
    // list when too long for a loc (ListSummary::urls_too_long). A `modified` time
    // that cannot be right (ListSummary::times_left_out) gets no lastmod. `alternates` are
    // written into XML lists only (ListOptions::alternates declares their namespace).
    void Add(std::string_view url, std::optional<UnixTime> modified,
             std::span<const AlternateUrl> alternates = {});
    // Throws RunInterrupted, naming nothing, when a stop was requested before the first name.
    // When naming a split XML list's files fails, the parts this run already named are removed
    // again: the old index and its parts stay as they were.
    ListSummary Commit();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
