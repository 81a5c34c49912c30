#pragma once

// Pages' paths below the site folder turned into their URLs in the list: index pages listed as
// their folders, clean URLs without the page extension, their closing slash.

#include <cstddef>
#include <string>
#include <string_view>

#include "url/url_encoding.h"

namespace velmora {

// The part of `path` below `folder`: only a leading `folder` is the site's root, the same text
// further on is a real folder. `path` is returned whole when it does not start with `folder`.
std::string_view BelowFolder(std::string_view folder, std::string_view path);

// How a run writes its pages' URLs.
struct PageUrlStyle {
    std::string index_name;   // a page of this name (ASCII case ignored) is listed as its folder
    bool clean_urls = false;  // pages without their extension ("a.htm" -> "a")
    bool slash = false;       // clean URLs end with "/"
    NonAscii non_ascii = NonAscii::kKeep;
};

// The functions taking `extension_size` need the length of the page extension of the path's
// last name, its dot included (0 without one): which extensions are pages is the run's to say.
// Only clean URLs use it, so without them 0 will do.
class PageUrlRule {
  public:
    // `site_url` is used as given; EncodeSiteUrl makes it safe for a list first.
    PageUrlRule(std::string site_url, PageUrlStyle style);

    // Sets `url` to the page's URL in the list: its folder's for an index page (returns true
    // then), else its own (see AppendOwn).
    bool Write(std::string& url, std::string_view relative_path, std::size_t extension_size) const;

    // Appends what Write writes after the site URL (a sort key).
    bool AppendWritten(std::string& url, std::string_view relative_path,
                       std::size_t extension_size) const;

    // The page's own URL, never its folder's: its path, or its clean URL.
    std::string OwnUrl(std::string_view relative_path, std::size_t extension_size) const;

    // The site URL followed by the whole path, extension and all.
    std::string FileUrl(std::string_view relative_path) const;

    // Whether Write lists the page as its folder.
    bool IsIndexPage(std::string_view relative_path) const {
        return WithoutIndexName(relative_path).size() != relative_path.size();
    }

    // Whether another page's path may give the URL Write gave too: a page's own path gives a
    // URL no other path gives; its folder's does not, nor does a clean URL ("a.htm" and "a.html"
    // are both "a").
    bool MayBeShared(bool folder_url) const { return folder_url || style_.clean_urls; }

    // The length of the page's name without its extension when Write gives it its clean URL;
    // 0 when it gives another (no clean URLs, or an index page listed as its folder).
    std::size_t CleanStemSize(std::string_view relative_path, std::size_t extension_size) const;

    const std::string& site_url() const { return site_url_; }
    const PageUrlStyle& style() const { return style_; }

  private:
    // "docs/index.htm" -> "docs/" and "index.htm" -> "" when index.htm is the index name.
    std::string_view WithoutIndexName(std::string_view relative_path) const;
    void AppendOwn(std::string& url, std::string_view relative_path,
                   std::size_t extension_size) const;

    std::string site_url_;
    PageUrlStyle style_;
};

}  // namespace velmora
