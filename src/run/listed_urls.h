#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmora {

// A page left out of the list because an earlier page has its URL already.
struct RepeatedUrl {
    std::string url;
    std::string listed;   // the page that has the URL in the list (folder + its path)
    std::string skipped;  // the page left out (folder + its path)
};

// What a URL names: a folder (given by its index page) or one page.
enum class UrlKind { kFolder, kPage };

// The URLs that two pages can share, each with the page that gave it first, so that each URL is
// listed once.
//
// A folder's URL comes from its index pages only, so these are few and kept to the end. A page
// URL can be shared only by pages of one folder ("a.htm" and "a.html" have one clean URL), or
// with a trailing slash by a page and the index page of its namesake folder ("a.htm" and
// "a/index.htm"). So page URLs are kept only while their folder is on the path of the current
// page: the pages must come so that everything below a folder comes together (a depth-first
// walk, or paths in byte order), and then a folder the walk has left never comes back. Memory
// stays with the deepest path's pages, however large the site.
class ListedUrls {
  public:
    // `folder` is the searched folder, put before the paths that warnings name.
    explicit ListedUrls(std::string folder);

    // True when `url` is not listed yet: it is recorded for `page` (a path below the folder).
    // Else `page` is recorded as left out and false returned.
    bool Claim(std::string_view url, std::string_view page, UrlKind kind);

    // The first pages left out, with the URL and the page that has it.
    std::vector<RepeatedUrl> TakeRepeated() { return std::move(repeated_); }
    // How many pages were left out in all.
    long long left_out() const { return left_out_; }

  private:
    struct PageUrl {
        std::uint64_t hash = 0;
        std::size_t offset = 0;  // in arena_: the URL, then the page's path
        std::size_t url_size = 0;
        std::size_t page_size = 0;
    };
    // A folder on the current path and where its page URLs begin.
    struct OpenFolder {
        std::string path;  // below the searched folder, ending with a separator; "" for itself
        std::size_t first_url = 0;
        std::size_t arena_size = 0;
    };
    static constexpr std::uint32_t kFreeSlot = UINT32_MAX;

    static bool IsInFolder(std::string_view page, std::string_view folder);
    void EnterFolderOf(std::string_view page);
    void LeaveTopFolder();
    const PageUrl* FindPageUrl(std::string_view url, std::uint64_t hash) const;
    void AddPageUrl(std::string_view url, std::string_view page, std::uint64_t hash);
    void PutInSlot(std::uint32_t index);
    void RemoveFromSlots(std::uint32_t index);
    std::string_view UrlOf(const PageUrl& entry) const;
    std::string_view PageOf(const PageUrl& entry) const;
    void Repeat(std::string_view url, std::string_view first, std::string_view page);

    std::string folder_;
    std::unordered_map<std::string, std::string> folder_urls_;  // URL -> path below the folder
    std::vector<OpenFolder> open_folders_;                      // the current path, outermost first
    std::vector<PageUrl> page_urls_;  // of the open folders, in the order claimed
    std::string arena_;
    std::vector<std::uint32_t> slots_;  // open addressing over page_urls_; a power of two
    std::vector<RepeatedUrl> repeated_;
    long long left_out_ = 0;
};

// Pages whose clean URL is also a folder's: "a/x.htm" beside a folder "a/x/" gives "a/x", which
// static hosts answer with a redirect to "a/x/" (and "a/x/" with --slash is that folder), so the
// list names the folder, not the page. Found from the walk's own order, like ListedUrls (what
// lies below a folder comes together), so nothing is asked of the file system and memory stays
// with the current path's pages. A folder is seen through the pages listed below it.
class FolderNamesakes {
  public:
    // `folder` is the searched folder, put before the paths named.
    explicit FolderNamesakes(std::string folder);

    // A page listed, in the walk's order; `stem_size`: its name's length without the
    // extension, when it is listed with its clean URL (else 0: it only shows its folders).
    void Add(std::string_view page, std::size_t stem_size);

    long long count() const { return count_; }
    // The first kMostNamed pages found, folder + path.
    std::vector<std::string> TakeNamed() { return std::move(named_); }

    static constexpr std::size_t kMostNamed = 10;

  private:
    // A page listed with its clean URL, in a folder on the current path.
    struct Stem {
        std::uint64_t hash = 0;  // of the name without the extension
        std::size_t offset = 0;  // in names_: the page's name
        std::size_t stem_size = 0;
        std::size_t name_size = 0;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct OpenFolder {
        std::string path;  // ends with a separator
        std::size_t first_stem = 0;
        std::size_t names_size = 0;
        // Folders below, by name; looked up by the pages' stems without a copy.
        std::unordered_set<std::string, StringHash, std::equal_to<>> entered;
    };

    void EnterFolder(std::string_view folder);
    void LeaveTopFolder();
    void Found(std::string_view folder, std::string_view name);

    std::string folder_;
    std::vector<OpenFolder> open_;  // the current path, the searched folder first
    std::vector<Stem> stems_;       // of the open folders' pages, in the order listed
    std::string names_;
    std::vector<std::string> named_;
    long long count_ = 0;
};

}  // namespace velmora
