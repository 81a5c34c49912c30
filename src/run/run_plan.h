#pragma once

// A run's inputs as one value, checked and parsed before anything is walked or written.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "list/list_options.h"
#include "platform/directory.h"
#include "run/page_filter.h"
#include "url/site_url_check.h"
#include "url/url_encoding.h"
#include "walk/page_extensions.h"

namespace velmora {

// The fields as a front end has them, untrimmed.
struct RunInputs {
    RunInputs() = default;
    // The window's four fields; `format` where the list format is asked for.
    RunInputs(std::string folder_text, std::string extension_text, std::string site_url_text,
              std::string file_name_text, std::optional<ListFormat> asked = std::nullopt)
        : folder(std::move(folder_text)),
          extension(std::move(extension_text)),
          site_url(std::move(site_url_text)),
          file_name(std::move(file_name_text)),
          format(asked) {}

    std::string folder;     // edPath
    std::string extension;  // edExt
    std::string site_url;   // edSite
    std::string file_name;  // edFile
    // The list format asked for; nullopt: as ChooseListFormat decides from the file name.
    std::optional<ListFormat> format;
};

// Why the inputs give no run, in the order the checks are made.
enum class InputProblemKind {
    kNoFolder,
    kFolderMissing,
    kFolderUnreadable,  // the folder or its entries cannot be read: the line names the reason
    kNoExtension,
    kNoSiteUrl,
    kSiteUrlInvalid,  // FindSiteUrlFault
    kNoFileName,
    kFileLeavesFolder,  // an absolute name or a ".." component
    kListName,          // ListNameProblem
};

// The sentence is ProblemLine's (report_text.h); the plan keeps what it needs.
struct InputProblem {
    InputProblemKind kind;
    std::string folder;  // kFolderUnreadable: the folder, native separators
    // kFolderUnreadable: the system's reason; kListName: the line ListNameProblem gave.
    std::string reason;
    // kSiteUrlInvalid: what is wrong with the site URL, and the URL (trimmed, with its "/").
    SiteUrlFault site_url_fault = SiteUrlFault::kNone;
    std::string site_url = {};  // defaulted, as the other kinds' braces stop before it
};

// What is wrong with inputs that still give a run.
enum class InputWarningKind {
    kExtensionLooksLikePattern,  // ".htm", "*.htm"
    kExtensionHasDot,            // "tar.gz"
    kEmptyExtensionItem,         // "htm||html"
    kSiteUrl,                    // SiteUrlWarnings
};

// The sentence is InputWarningLine's (report_text.h).
struct InputWarning {
    InputWarningKind kind;
    // The extension item (kExtensionLooksLikePattern, kExtensionHasDot), the extension field as
    // typed, trimmed (kEmptyExtensionItem) or the line SiteUrlWarnings gave (kSiteUrl).
    std::string value;
};

// Everything a run needs to know before it starts, each input read once.
struct RunPlan {
    std::string folder;        // native separators, ends with the separator
    platform::Directory root;  // `folder`, open: checked, walked and written through this handle
    PageExtensions extensions{""};
    ExclusionList exclusions;   // options.patterns
    std::string site_url;       // trimmed, ends with "/", accepted by FindSiteUrlFault
    std::string list_site_url;  // site_url as the list writes it (EncodeSiteUrl with non_ascii)
    std::string file_name;      // trimmed, native separators
    // The caller's options with the list format chosen (ChooseListFormat).
    ListOptions options;
    NonAscii non_ascii = NonAscii::kKeep;  // letters outside ASCII in the list's URLs
    std::vector<InputWarning> warnings;    // in the order they are logged
};

using PlanOrProblem = std::variant<RunPlan, InputProblem>;

// Checks the inputs in the fixed order and stops at the first problem: a folder not given,
// missing or whose entries cannot be read, no extension, no site URL or one that cannot give
// URLs (FindSiteUrlFault), no file name or one that leaves the folder (not checked when the list
// goes to `options.stream`), a list that would replace robots.txt or a file that is not a list
// (ListNameProblem). The folder is opened once, here. The list format is chosen here too
// (ChooseListFormat with `inputs.format`): `options.format` is not read.
PlanOrProblem MakeRunPlan(const RunInputs& inputs, const ListOptions& options);

}  // namespace velmora
