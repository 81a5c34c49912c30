#include "cli/list_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iterator>
#include <string_view>
#include <utility>

#include "cli/stream_reporter.h"
#include "core/atomic_file.h"
#include "core/list_options.h"
#include "core/platform.h"
#include "core/run_command.h"
#include "core/run_interrupted.h"
#include "version/version_info.h"

namespace velmora::cli {
namespace {

// How a call ended; ExitCode() is the one place that turns it into a status.
enum class Outcome {
    kListed,      // result line printed
    kInfoShown,   // --help or --version printed
    kRefused,     // an "Ошибка: " line printed
    kFailed,      // the list could not be written, or something unexpected broke
    kOutputLost,  // standard output could not be written (a closed pipe)
    kUsageError,  // the arguments do not parse
    kStopped,     // a signal asked the run to stop; the list was left as it was
};

int ExitCode(Outcome outcome, platform::StopRequest stop) {
    switch (outcome) {
        case Outcome::kListed:
        case Outcome::kInfoShown:
            return 0;
        case Outcome::kRefused:
        case Outcome::kFailed:
        case Outcome::kOutputLost:
            return 1;
        case Outcome::kUsageError:
            return 2;
        case Outcome::kStopped:
            return platform::StopExitStatus(stop);  // 130, 143, 129 as shells expect
    }
    return 1;
}

constexpr std::string_view kValueOptions[] = {"--ext", "--file", "--format", "--index",
                                              "--exclude"};

// CLI11 reads "--ext=" like a bare "--ext" and takes the next argument as its value; split it so
// an empty value stays empty. Nothing after "--" is an option.
std::vector<std::string> ReversedForParser(const std::vector<std::string>& args) {
    std::vector<std::string> split;
    bool options_done = false;
    for (const std::string& arg : args) {
        options_done = options_done || arg == "--";
        const bool empty_assignment =
            !options_done && arg.ends_with('=') &&
            std::find(std::begin(kValueOptions), std::end(kValueOptions),
                      std::string_view(arg).substr(0, arg.size() - 1)) != std::end(kValueOptions);
        if (empty_assignment) {
            split.push_back(arg.substr(0, arg.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(arg);
        }
    }
    return {split.rbegin(), split.rend()};  // CLI11 takes its vector last argument first
}

// What the command line asks beyond the four fields.
struct Request {
    RunInputs inputs{.folder = {}, .extension = "htm", .site_url = {}, .file_name = "sitemap.txt"};
    ListOptions options;
    std::string format = "txt";
};

void DescribeListOptions(CLI::App& app, Request& request) {
    ListOptions& options = request.options;
    app.add_option("--format", request.format,
                   "List format: txt (one URL a line) or xml (a sitemaps.org urlset); never "
                   "guessed from the file name. A name ending in .gz is written gzip-compressed")
        ->check(CLI::IsMember({"txt", "xml"}))
        ->capture_default_str();
    app.add_flag("--ascii", options.ascii,
                 "Percent-encode non-ASCII letters in URLs too (always so in xml)");
    app.add_flag_callback(
        "--no-lastmod", [&options] { options.lastmod = false; },
        "xml: leave out each page's modification time (lastmod)");
    app.add_flag("--split", options.split,
                 "Write NAME-1.EXT, NAME-2.EXT, ... of at most 50,000 URLs and 50 MB each; for "
                 "xml also a sitemapindex NAME.EXT listing them");
    app.add_flag("--sort", options.sort, "URLs in byte order of their paths");
    app.add_option("--index", options.index_name,
                   "A page of this name (such as index.htm, letter case ignored) is listed as "
                   "its folder's URL ending in /");
    app.add_option("--exclude", options.patterns,
                   "Names to skip, folders included: one fragment, or a list |a|b| of fragments. "
                   "Default |_vti_|00| skips every name containing _vti_ or 00 (top100.htm, "
                   "news/2009/); --exclude= skips none. Names beginning with . are always "
                   "skipped")
        ->capture_default_str();
}

void DescribeArguments(CLI::App& app, Request& request) {
    RunInputs& inputs = request.inputs;
    // As in most tools, a repeated option takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--ext", inputs.extension, "Page file extension, without the dot")
        ->capture_default_str();
    app.add_option("--file", inputs.file_name, "Name of the URL list file written into FOLDER")
        ->capture_default_str();
    app.add_option("FOLDER", inputs.folder, "Local folder holding the site's pages")->required();
    app.add_option("SITE_URL", inputs.site_url, "URL of the site that FOLDER is a copy of")
        ->required();
    DescribeListOptions(app, request);
    app.set_version_flag("--version", [] { return MakeVersionLine("Версия "); });
    app.footer(
        "Log lines go to standard output; lines beginning \"Ошибка: \" or \"Предупреждение: \" "
        "to standard error.\nExit status: 0 when the list was made (also for 0 files), 1 after "
        "an error, 2 for a usage error, 130, 143 or 129 after SIGINT, SIGTERM or SIGHUP stopped "
        "the run.");
}

Outcome ListPages(Request& request, std::ostream& out, std::ostream& err) {
    request.options.format = request.format == "xml" ? ListFormat::kXml : ListFormat::kText;
    StreamReporter reporter(out, err);
    RunSiteList(request.inputs, reporter, request.options);
    return reporter.refused() ? Outcome::kRefused : Outcome::kListed;
}

Outcome Execute(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Request request;
    CLI::App app("Writes the URLs of the page files below FOLDER into a list file in FOLDER.",
                 kProgramName);
    DescribeArguments(app, request);
    try {
        app.parse(ReversedForParser(args));
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return Outcome::kInfoShown;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return Outcome::kInfoShown;
    } catch (const CLI::ParseError& error) {
        err << kProgramName << ": " << error.what() << "\n\n" << app.help();
        return Outcome::kUsageError;
    }
    return ListPages(request, out, err);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Outcome outcome = Outcome::kFailed;
    platform::StopRequest stop = platform::StopRequest::kNone;
    try {
        outcome = Execute(args, out, err);
    } catch (const RunInterrupted& interruption) {
        err << interruption.what() << '\n';
        outcome = Outcome::kStopped;
        stop = interruption.request();
    } catch (const WriteError& failure) {
        err << failure.what() << '\n';  // names the file and the system's reason
    } catch (const std::exception& failure) {
        err << kProgramName << ": " << failure.what() << '\n';
    } catch (...) {
        err << kProgramName << ": непредвиденная ошибка.\n";
    }
    out.flush();
    if (!out && ExitCode(outcome, stop) == 0) {
        outcome = Outcome::kOutputLost;
    }
    err.flush();
    return ExitCode(outcome, stop);
}

}  // namespace velmora::cli
