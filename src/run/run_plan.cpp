#include "run/run_plan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/paths.h"
#include "platform/queries.h"
#include "run/list_format_choice.h"
#include "run/list_name_check.h"
#include "text/text.h"
#include "url/site_url_check.h"

namespace velmora {
namespace {

std::string WithTrailing(std::string text, char last) {
    if (text.back() != last) text.push_back(last);
    return text;
}

// The path with the platform's separators only: "/" typed on Windows is accepted and shown as
// "\\".
std::string NativeSeparators(std::string path) {
    for (char& c : path) {
        if (platform::IsPathSeparator(c)) c = platform::kPathSeparator;
    }
    return path;
}

// The folder ends with a separator, as the result line shows it.
std::string NativeFolder(std::string folder) {
    return WithTrailing(NativeSeparators(std::move(folder)), platform::kPathSeparator);
}

// Why the open folder's entries cannot be read; empty when they can. The walk would count such
// a site folder as one unreadable folder among many and report a list made from nothing.
std::error_code FolderReadError(const platform::Directory& root) {
    platform::DirectoryReader reader;
    platform::DirectoryEntry entry;
    if (reader.Open(root) && (reader.Next(entry) || !reader.failed())) return {};
    return reader.error() ? reader.error() : std::make_error_code(std::errc::io_error);
}

// True when the list file name (native separators) would put the list outside the folder: an
// absolute name ("/x"; on Windows also "\\x", "\\server\x", "C:\x" and the drive-relative
// "C:x") or one that climbs out through "..". With --split the index would also publish URLs
// above the site.
bool LeavesTheFolder(std::string_view file_name) {
    if (platform::IsPathSeparator(file_name.front())) return true;
#if defined(_WIN32)
    if (file_name.size() >= 2 && file_name[1] == ':') return true;
#endif
    for (std::size_t start = 0; start <= file_name.size();) {
        std::size_t end = start;
        while (end < file_name.size() && !platform::IsPathSeparator(file_name[end])) ++end;
        if (file_name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// An extension typed as a file pattern (".htm", "*.htm") matches nothing: say so.
bool LooksLikeAPattern(std::string_view extension) {
    return extension.front() == '.' || extension.find_first_of("*?") != std::string_view::npos;
}

// The warnings for the extensions no file name can have, then for empty items, in that order.
void WarnAboutExtensions(const PageExtensions& extensions, std::string_view text,
                         std::vector<InputWarning>& warnings) {
    for (const std::string& item : extensions.items()) {
        if (LooksLikeAPattern(item)) {
            warnings.push_back({InputWarningKind::kExtensionLooksLikePattern, item});
        } else if (item.find('.') != std::string::npos) {
            // A file's extension is what follows the last dot of its name: "tar.gz" is never one.
            warnings.push_back({InputWarningKind::kExtensionHasDot, item});
        }
    }
    if (extensions.empty_items() > 0) {
        warnings.push_back({InputWarningKind::kEmptyExtensionItem, std::string(text)});
    }
}

// What the list writes for a page's URL: the letters outside ASCII kept only in text lists.
NonAscii NonAsciiIn(const ListOptions& options) {
    return options.ascii || options.format == ListFormat::kXml ? NonAscii::kEncode
                                                               : NonAscii::kKeep;
}

// The checks of the folder, which is opened for them and stays open in `plan`.
std::optional<InputProblem> OpenFolder(const std::string& typed, RunPlan& plan) {
    std::string folder = Trim(typed);
    if (folder.empty()) {
        return InputProblem{InputProblemKind::kNoFolder, {}, {}};
    }
    plan.folder = NativeFolder(std::move(folder));
    if (!platform::DirectoryExists(plan.folder)) {
        return InputProblem{InputProblemKind::kFolderMissing, {}, {}};
    }
    std::error_code error = plan.root.Open(plan.folder);
    if (!error) error = FolderReadError(plan.root);
    if (error) {
        return InputProblem{InputProblemKind::kFolderUnreadable, plan.folder, error.message()};
    }
    return std::nullopt;
}

}  // namespace

PlanOrProblem MakeRunPlan(const RunInputs& inputs, const ListOptions& options) {
    RunPlan plan;
    if (std::optional<InputProblem> problem = OpenFolder(inputs.folder, plan)) return *problem;
    const std::string extension = Trim(inputs.extension);
    if (extension.empty()) {
        return InputProblem{InputProblemKind::kNoExtension, {}, {}};
    }
    std::string site_url = Trim(inputs.site_url);
    if (site_url.empty()) {
        return InputProblem{InputProblemKind::kNoSiteUrl, {}, {}};
    }
    plan.site_url = WithTrailing(std::move(site_url), '/');
    // Pages of a site URL with no scheme or host would be listed as URLs that are none.
    if (const SiteUrlFault fault = FindSiteUrlFault(plan.site_url); fault != SiteUrlFault::kNone) {
        return InputProblem{InputProblemKind::kSiteUrlInvalid, {}, {}, fault, plan.site_url};
    }
    plan.file_name = NativeSeparators(Trim(inputs.file_name));
    if (plan.file_name.empty()) {
        return InputProblem{InputProblemKind::kNoFileName, {}, {}};
    }
    plan.options = options;
    plan.options.format =
        ChooseListFormat(inputs.format, inputs.file_name, options.stream != nullptr);
    if (options.stream == nullptr) {
        if (LeavesTheFolder(plan.file_name)) {
            return InputProblem{InputProblemKind::kFileLeavesFolder, {}, {}};
        }
        std::string problem = ListNameProblem(plan.root, plan.folder, plan.file_name, plan.options);
        if (!problem.empty())
            return InputProblem{InputProblemKind::kListName, {}, std::move(problem)};
    }
    plan.extensions = PageExtensions(extension);
    WarnAboutExtensions(plan.extensions, extension, plan.warnings);
    for (std::string& warning : SiteUrlWarnings(plan.site_url)) {
        plan.warnings.push_back({InputWarningKind::kSiteUrl, std::move(warning)});
    }
    plan.exclusions = ExclusionList(options.patterns);
    plan.non_ascii = NonAsciiIn(plan.options);
    plan.list_site_url = EncodeSiteUrl(plan.site_url, plan.non_ascii);
    return plan;
}

}  // namespace velmora
