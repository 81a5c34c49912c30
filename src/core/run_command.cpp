/*
 * Checks the typed inputs, builds the URL list from a local folder and reports the outcome as log
 * lines. RunSiteList trims and normalises the inputs, hands them to BuildUrlList and turns its
 * result into messages. Whatever it has to say goes through the RunReporter, which must outlive
 * the call. An input that fails a check is logged and ends the run, while doubts about the site
 * URL are only logged.
 */
#include "core/run_command.h"

#include "core/platform.h"
#include "core/site_url_check.h"
#include "core/text.h"
#include "core/url_list.h"

namespace velmora {
namespace {

// Shows the busy cursor for its lifetime, so every way out of a run restores the default one.
class BusyCursor {
  public:
    explicit BusyCursor(RunReporter& reporter) : reporter_(reporter) {
        reporter_.SetBusyCursor(true);
    }
    // A destructor is noexcept by default, so a reporter that threw here would end the program.
    ~BusyCursor() { reporter_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    RunReporter& reporter_;
};

std::string WithTrailing(std::string text, char last) {
    // back() is undefined on an empty string, so callers must rule that out first; RunSiteList
    // does so for the folder and the URL.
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
    // Where "/" is the separator, "/srv/www" becomes "/srv/www/", and a slash already at the end
    // is not doubled.
    return WithTrailing(NativeSeparators(std::move(folder)), platform::kPathSeparator);
}

}  // namespace

void RunSiteList(const RunInputs& inputs, RunReporter& reporter, const ListOptions& options) {
    std::string folder = Trim(inputs.folder);
    if (folder.empty()) return reporter.AddLogLine("Ошибка: не указана локальная папка.");
    folder = NativeFolder(std::move(folder));
    if (!platform::DirectoryExists(folder)) {
        return reporter.AddLogLine("Ошибка: локальная папка отсутствует.");
    }
    const std::string extension = Trim(inputs.extension);
    if (extension.empty()) return reporter.AddLogLine("Ошибка: не указано расширение страниц.");
    std::string site_url = Trim(inputs.site_url);
    if (site_url.empty()) return reporter.AddLogLine("Ошибка: не указан URL сайта.");
    site_url = WithTrailing(std::move(site_url), '/');
    const std::string file_name = NativeSeparators(Trim(inputs.file_name));
    if (file_name.empty()) return reporter.AddLogLine("Ошибка: не указано имя файла.");

    for (const std::string& warning : SiteUrlWarnings(site_url)) reporter.AddLogLine(warning);
    reporter.AddLogLine("...");
    // Created only after the input checks have passed, so the early returns above leave the cursor
    // alone. It lives to the end of the function, so the default cursor comes back after the last
    // result line.
    const BusyCursor busy(reporter);
    const UrlListResult result = BuildUrlList(folder, extension, site_url, file_name, options,
                                              [&reporter] { reporter.ProcessPendingEvents(); });
    reporter.AddLogLine(
        FormatMessage("Папка «%s», обработано файлов: %d.", {folder, result.count}));
    if (result.folders_unreadable != 0) {
        reporter.AddLogLine(FormatMessage("Предупреждение: не удалось прочитать папок: %d.",
                                          {result.folders_unreadable}));
    }
    if (result.list.OverLimits()) {
        reporter.AddLogLine(FormatMessage(
            "Предупреждение: в файле списка %d адресов, %d байт; поисковые системы читают из "
            "одного файла не больше 50000 адресов и 50 МБ (52428800 байт). Разбить список на "
            "части: velmora-list --split.",
            {result.list.largest_urls, result.list.largest_bytes}));
    }
}

}  // namespace velmora
