#include "list/part_names.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "platform/paths.h"
#include "platform/random_name.h"
#include "text/text.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

constexpr std::size_t kRunIdSize = 6;

// Where "-N" or "-RUN-N" goes into `name`: before the first "." of its last name. A leading "."
// belongs to the name (".sitemap" has no extension).
std::size_t NumberPosition(std::string_view name) {
    const std::size_t name_start = platform::SplitLastName(name).folder.size();
    const std::size_t dot = name.find('.', name_start + 1);
    return dot == std::string_view::npos || name_start == name.size() ? name.size() : dot;
}

constexpr bool IsRunIdCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// True for "1", "2", ... "999999999": a part number as PartFileName writes it.
bool IsPartNumber(std::string_view text) {
    return !text.empty() && text.size() <= 9 && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The five entities the list writer writes; any other "&" stays as it is.
std::string XmlUnescaped(std::string_view text) {
    static constexpr struct {
        std::string_view entity;
        char character;
    } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto* found =
            std::find_if(std::begin(kEntities), std::end(kEntities),
                         [&](const auto& e) { return text.substr(at).starts_with(e.entity); });
        if (found != std::end(kEntities)) {
            out += found->character;
            at += found->entity.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

// n when `candidate` (one name) is PartFileName(name, n) for the last name of `list_name`, some
// n from 1 written without leading zeros; 0 otherwise.
int TextPartNumberOf(std::string_view candidate, std::string_view list_name) {
    const std::string_view name = platform::SplitLastName(list_name).name;
    const std::size_t at = NumberPosition(name);
    const std::string_view stem = name.substr(0, at);
    const std::string_view extension = name.substr(at);
    if (candidate.size() < stem.size() + 2 + extension.size() || !candidate.starts_with(stem) ||
        !candidate.ends_with(extension) || candidate[stem.size()] != '-') {
        return 0;
    }
    const std::string_view number =
        candidate.substr(stem.size() + 1, candidate.size() - stem.size() - 1 - extension.size());
    if (!IsPartNumber(number)) return 0;
    int part = 0;
    for (const char c : number) part = part * 10 + (c - '0');
    return part;
}

bool IsTextPartName(std::string_view candidate, std::string_view list_name) {
    return TextPartNumberOf(candidate, list_name) != 0;
}

// `path` as the file system compares names: Windows ignores the case of ASCII letters.
std::string AsCompared(std::string_view path) {
#if defined(_WIN32)
    return LowerAscii(path);
#else
    return std::string(path);
#endif
}

// Any byte above 0x7F may be a URL's (an IRI's) letter; spaces and controls never are.
constexpr bool IsUrlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F;
}

bool IsListedUrl(std::string_view line) {
    if (!line.starts_with("http://") && !line.starts_with("https://")) return false;
    return std::all_of(line.begin(), line.end(), IsUrlByte);
}

// The folders of `folder` (a path ending with a separator, or empty), as the system reads
// them: "./maps//" is "maps".
std::vector<std::string_view> FolderNames(std::string_view folder) {
    std::vector<std::string_view> names;
    for (std::size_t start = 0; start < folder.size();) {
        std::size_t end = start;
        while (end < folder.size() && !platform::IsPathSeparator(folder[end])) ++end;
        const std::string_view name = folder.substr(start, end - start);
        if (!name.empty() && name != ".") names.push_back(name);
        start = end + 1;
    }
    return names;
}

}  // namespace

std::string PartFileName(std::string_view name, int part) {
    const std::size_t at = NumberPosition(name);
    std::string result(name.substr(0, at));
    result += '-';
    result += std::to_string(part);
    result += name.substr(at);
    return result;
}

std::string PartFileName(std::string_view name, std::string_view run_id, int part) {
    const std::size_t at = NumberPosition(name);
    std::string result(name.substr(0, at));
    result += '-';
    result += run_id;
    result += '-';
    result += std::to_string(part);
    result += name.substr(at);
    return result;
}

int TextPartNumber(std::string_view candidate, std::string_view list_name) {
    return TextPartNumberOf(AsCompared(candidate), AsCompared(list_name));
}

std::string NewRunId(const std::vector<std::string>& taken) {
    std::string id = platform::RandomSuffix();
    // Two runs of one list drawing the same id of 36^6 are all but impossible; an old index's
    // ids are the ones that matter, and they are few.
    while (std::find(taken.begin(), taken.end(), id) != taken.end()) id = platform::RandomSuffix();
    return id;
}

std::string_view PartRunId(std::string_view candidate, std::string_view list_name) {
    const std::string_view name = platform::SplitLastName(list_name).name;
    const std::size_t at = NumberPosition(name);
    const std::string_view stem = name.substr(0, at);
    const std::string_view extension = name.substr(at);
    // stem "-" RUN "-" N extension
    if (candidate.size() < stem.size() + kRunIdSize + 3 + extension.size() ||
        !candidate.starts_with(stem) || !candidate.ends_with(extension)) {
        return {};
    }
    std::string_view middle =
        candidate.substr(stem.size(), candidate.size() - stem.size() - extension.size());
    const std::string_view run_id = middle.substr(1, kRunIdSize);
    if (middle[0] != '-' || middle[kRunIdSize + 1] != '-' ||
        !std::all_of(run_id.begin(), run_id.end(), IsRunIdCharacter) ||
        !IsPartNumber(middle.substr(kRunIdSize + 2))) {
        return {};
    }
    return candidate.substr(stem.size() + 1, kRunIdSize);
}

ListFileNames::ListFileNames(std::string_view list_name) : list_path_(AsCompared(list_name)) {
    const platform::PathParts list = platform::SplitLastName(list_path_);
    folders_ = FolderNames(list.folder);
    name_ = list.name;
    stem_ = name_.substr(0, NumberPosition(name_));
}

bool ListFileNames::Names(std::string_view relative) const {
    const std::string candidate_path = AsCompared(relative);
    const platform::PathParts candidate = platform::SplitLastName(candidate_path);
    // The last name first: it differs for nearly every page.
    if (!candidate.name.starts_with(stem_)) return false;
    if (FolderNames(candidate.folder) != folders_) return false;
    return candidate.name == name_ || IsTextPartName(candidate.name, name_) ||
           !PartRunId(candidate.name, name_).empty();
}

bool IsTextListContent(std::string_view bytes) {
    if (bytes.empty() || !bytes.ends_with('\n')) return false;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        std::string_view line = bytes.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!IsListedUrl(line)) return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> PartsListedIn(std::string_view index_xml, std::string_view list_name) {
    constexpr std::string_view kOpen = "<loc>";
    constexpr std::string_view kClose = "</loc>";
    std::vector<std::string> parts;
    for (std::size_t open = index_xml.find(kOpen); open != std::string_view::npos;
         open = index_xml.find(kOpen, open + kOpen.size())) {
        const std::size_t start = open + kOpen.size();
        const std::size_t end = index_xml.find(kClose, start);
        if (end == std::string_view::npos) break;
        const std::string url = XmlUnescaped(index_xml.substr(start, end - start));
        std::string name = PercentDecode(std::string_view(url).substr(url.rfind('/') + 1));
        if (!PartRunId(name, list_name).empty()) parts.push_back(std::move(name));
    }
    return parts;
}

}  // namespace velmora
