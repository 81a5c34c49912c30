#include "run/list_name_check.h"

#include <string_view>

#include "list/list_file.h"
#include "list/part_names.h"
#include "list/robots_sitemap.h"
#include "platform/directory.h"
#include "platform/file_start.h"
#include "platform/new_file.h"
#include "text/text.h"
#include "texts/inputs.h"

namespace velmora {
namespace {

// Enough for the XML declaration and the root element with its namespaces.
constexpr std::size_t kInspectedBytes = 4096;
constexpr std::string_view kSitemapNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";

bool StartsWithCaseless(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           EqualsIgnoreAsciiCase(text.substr(0, start.size()), start);
}

// Whether `start`, the first bytes of the file `name`, is what a list of ours begins with.
bool LooksLikeOurList(std::string_view start, std::string_view name) {
    if (start.empty()) return true;
    if (IsGzipName(name)) return start.starts_with("\x1f\x8b");
    if (StartsWithCaseless(start, "http://") || StartsWithCaseless(start, "https://")) return true;
    return start.starts_with("<?xml") && start.find(kSitemapNamespace) != std::string_view::npos &&
           (start.find("<urlset") != std::string_view::npos ||
            start.find("<sitemapindex") != std::string_view::npos);
}

// The file's first bytes; nullopt when it cannot be opened as a regular file (missing, a folder:
// the writer says what is wrong with those).
std::optional<std::string> StartOf(const std::string& path) {
    platform::StartOfFile file;
    if (file.Open(nullptr, nullptr, path)) return std::nullopt;
    std::string bytes(kInspectedBytes, '\0');
    std::size_t got = 0;
    bool at_end = false;
    if (file.Read(bytes.data(), bytes.size(), got, at_end)) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

// The identity of the regular file `relative` of `root` reaches, links followed.
std::optional<platform::FileStamp> IdentityOf(const platform::Directory& root,
                                              const std::string& folder,
                                              const std::string& relative) {
    platform::ReplaceTarget target;
    if (platform::FindReplaceTarget(root, folder, relative, target)) return std::nullopt;
    if (target.kind != platform::TargetKind::kRegular &&
        target.kind != platform::TargetKind::kLinkToRegular) {
        return std::nullopt;
    }
    platform::EditedFile file;
    if (platform::ReadEditedFile(target.folder, target.name, 0, file) ||
        file.kind != platform::EditedKind::kRegular) {
        return std::nullopt;
    }
    return file.stamp;
}

bool SameFile(const std::optional<platform::FileStamp>& a,
              const std::optional<platform::FileStamp>& b) {
    return a && b && a->device == b->device && a->inode == b->inode;
}

bool IsRobotsTxtName(std::string_view name) {
#if defined(_WIN32)
    return EqualsIgnoreAsciiCase(name, kRobotsTxtName);
#else
    return name == kRobotsTxtName;
#endif
}

std::string FileProblem(const platform::Directory& root, const std::string& folder,
                        const std::string& relative,
                        const std::optional<platform::FileStamp>& robots_txt) {
    if (IsRobotsTxtName(relative) || SameFile(IdentityOf(root, folder, relative), robots_txt)) {
        return FillTemplate(texts::kListWouldReplaceRobotsTxt, {folder + relative});
    }
    const std::optional<std::string> start = StartOf(folder + relative);
    if (start && !LooksLikeOurList(*start, relative)) {
        return FillTemplate(texts::kFileIsNoList, {folder + relative});
    }
    return {};
}

}  // namespace

std::string ListNameProblem(const platform::Directory& root, const std::string& folder,
                            const std::string& file_name, const ListOptions& options) {
    const std::optional<platform::FileStamp> robots_txt =
        IdentityOf(root, folder, std::string(kRobotsTxtName));
    if (std::string problem = FileProblem(root, folder, file_name, robots_txt); !problem.empty()) {
        return problem;
    }
    if (!options.split || options.format != ListFormat::kText) return {};
    for (int part = 1;; ++part) {
        const std::string name = PartFileName(file_name, part);
        if (!StartOf(folder + name) && !IdentityOf(root, folder, name)) return {};
        if (std::string problem = FileProblem(root, folder, name, robots_txt); !problem.empty()) {
            return problem;
        }
    }
}

}  // namespace velmora
