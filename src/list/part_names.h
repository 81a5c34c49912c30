#pragma once

// The names of a split list's parts, the parts an earlier index lists, and whether a file of a
// part's name holds a text list.

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// `name` with "-N" before its extension (from the first "." of the last name, so
// "sitemap.xml.gz" gives "sitemap-2.xml.gz"); platform::IsPathSeparator separates folders in
// `name`. The parts of a split text list: every run writes the same names.
std::string PartFileName(std::string_view name, int part);

// `name` with "-RUN-N" before its extension ("sitemap.xml", "k3x9qa", 2 gives
// "sitemap-k3x9qa-2.xml"): the parts of a split XML list. Each run names its parts anew, so an
// old index goes on listing its own parts, all in place, until the new index replaces it.
std::string PartFileName(std::string_view name, std::string_view run_id, int part);

// The part number n when `candidate` (one name, no folder) is PartFileName(list_name, n) for the
// last name of `list_name`, n from 1 written without leading zeros; 0 otherwise. Letter case is
// ignored where the file system ignores it (Windows, ASCII letters).
int TextPartNumber(std::string_view candidate, std::string_view list_name);

// A run id for PartFileName: six characters of a-z and 0-9, random, none of `taken`.
std::string NewRunId(const std::vector<std::string>& taken);

// The run id in `candidate` (one name, no folder) when it is exactly a name that
// PartFileName(list_name, id, n) gives for the last name of `list_name`, some id of six
// characters a-z and 0-9 and some n from 1 written without leading zeros; empty otherwise.
std::string_view PartRunId(std::string_view candidate, std::string_view list_name);

// The files a list named `list_name` writes into its folder, to recognise them among many paths:
// the list itself (the index of a split XML list), a text part (PartFileName(list_name, n)) or an
// XML part of any run (PartRunId), as this run writes them or an earlier one left them.
class ListFileNames {
  public:
    explicit ListFileNames(std::string_view list_name);
    // Its parts point into its own text.
    ListFileNames(const ListFileNames&) = delete;
    ListFileNames& operator=(const ListFileNames&) = delete;

    // True when the path `relative`, below the folder the list is written into, names one of
    // them. The folders must be the same; letter case is ignored where the file system ignores
    // it (Windows, ASCII letters).
    bool Names(std::string_view relative) const;

  private:
    std::string list_path_;                  // as the file system compares names
    std::vector<std::string_view> folders_;  // of list_path_
    std::string_view name_;                  // the last name of list_path_
    std::string_view stem_;                  // of name_: what every part's name starts with
};

// The names (no folder) of the parts that the sitemap index `index_xml` lists for the list
// `list_name`: the last path segment of each <loc>, its XML entities and %XX decoded, wherever
// PartRunId recognises it. Anything else an index may name is left out.
std::vector<std::string> PartsListedIn(std::string_view index_xml, std::string_view list_name);

// True when `bytes` is a text list this program could have written: one or more lines, each an
// http or https URL without spaces or control characters, each ended by a line end (LF or CRLF).
bool IsTextListContent(std::string_view bytes);

}  // namespace velmora
