#include "cli/list_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "cli/console_stream.h"
#include "cli/exclude_patterns.h"
#include "cli/output_buffer.h"
#include "cli/stream_reporter.h"
#include "cli/usage.h"
#include "list/atomic_file.h"
#include "list/list_file.h"
#include "list/list_options.h"
#include "list/robots_sitemap.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "profile/profile_run.h"
#include "run/lastmod_sources.h"
#include "run/report_text.h"
#include "run/run_command.h"
#include "settings/saved_profiles.h"
#include "text/escaped_text.h"
#include "text/text.h"
#include "texts/command_line.h"
#include "texts/version.h"
#include "url/site_url_check.h"
#include "version/version_info.h"

namespace velmora::cli {
namespace {

// How a call ended; ExitCode() is the one place that turns it into a status.
enum class Outcome {
    kComplete,    // the list was made from every folder, or --help, --version, --list-profiles
    kIncomplete,  // the list was made, but some folders (or pages' heads) could not be read,
                  // or robots.txt could not be edited
    kRefused,     // an error line printed: the input was refused
    kFailed,      // the list could not be written, or something unexpected broke
    kUsageError,  // the arguments do not parse
    kStopped,     // a signal asked the run to stop; the list was left as it was
};

// What standard output carries: a failure to write it means something different for each.
enum class OutputUse {
    kResult,  // what was asked for: the list itself (--file -), the help, the version, profiles
    kLog,     // the log lines of a run whose list goes to a file
};

int ExitCode(Outcome outcome, platform::StopRequest stop) {
    switch (outcome) {
        case Outcome::kComplete:
            return kExitComplete;
        case Outcome::kIncomplete:
            return kExitIncomplete;
        case Outcome::kRefused:
        case Outcome::kFailed:
            return kExitError;
        case Outcome::kUsageError:
            return kExitUsage;
        case Outcome::kStopped:
            return platform::StopExitStatus(stop);  // 130, 143, 129 as shells expect
    }
    return kExitError;
}

// The list's name when nothing names it and it is XML (otherwise kDefaultFileName).
constexpr char kDefaultXmlFileName[] = "sitemap.xml";

constexpr std::string_view kValueOptions[] = {"--ext",     "--file",    "--format", "--index",
                                              "--exclude", "--profile", "--lastmod"};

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

// The flags that turn a list option on; a profile's option stays as stored unless given.
struct FlagOption {
    const char* name;
    bool ProfileOptions::*member;
    const char* stored_name;  // kOption*Name
};
constexpr FlagOption kFlagOptions[] = {
    {"--ascii", &ProfileOptions::ascii, kOptionAsciiName},
    {"--split", &ProfileOptions::split, kOptionSplitName},
    {"--sort", &ProfileOptions::sort, kOptionSortName},
    {"--clean-urls", &ProfileOptions::clean_urls, kOptionCleanUrlsName},
    {"--slash", &ProfileOptions::slash, kOptionSlashName},
    {"--robots-txt", &ProfileOptions::robots_txt, kOptionRobotsTxtName},
    {"--indexable", &ProfileOptions::indexable, kOptionIndexableName},
};

// What the command line asks.
struct Request {
    ProfileFields fields{"", std::string(kDefaultExtension), "", std::string(kDefaultFileName)};
    // The list options: the profile's (or the defaults) with the command line's over them.
    ProfileOptions options;
    std::vector<UnreadOption> unread_options;  // the profile's stored values that kept defaults
    std::string format;                        // --format
    std::string index_name;                    // --index
    std::optional<std::string> lastmod;        // --lastmod SOURCES
    bool no_lastmod = false;
    std::vector<std::string> excludes;  // each --exclude in order (CombinedExcludePatterns)
    std::string profile;
    bool list_profiles = false;
    bool quiet = false;
};

// The options CLI11 parses; their texts are ours (see usage.cpp), so descriptions stay empty.
struct Parsed {
    CLI::Option* ext = nullptr;
    CLI::Option* file = nullptr;
    CLI::Option* folder = nullptr;
    CLI::Option* site_url = nullptr;
    CLI::Option* profile = nullptr;
    CLI::Option* help = nullptr;
    CLI::Option* version = nullptr;
    CLI::Option* format = nullptr;
    CLI::Option* index = nullptr;
    CLI::Option* flags[std::size(kFlagOptions)] = {};

    bool Given(bool ProfileOptions::*member) const {
        for (std::size_t i = 0; i < std::size(kFlagOptions); ++i) {
            if (kFlagOptions[i].member == member) return flags[i]->count() > 0;
        }
        return false;
    }
};

Parsed DescribeArguments(CLI::App& app, Request& request) {
    Parsed parsed;
    ProfileFields& fields = request.fields;
    // As in most tools, a repeated option takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag();
    parsed.help = app.add_flag("-h,--help");
    parsed.version = app.add_flag("-V,--version");
    app.add_flag("-q,--quiet", request.quiet);
    parsed.ext = app.add_option("--ext", fields.extension);
    parsed.file = app.add_option("--file", fields.file_name);
    parsed.format =
        app.add_option("--format", request.format)->check(CLI::IsMember({"txt", "xml"}));
    app.add_flag("--no-lastmod", request.no_lastmod);
    app.add_option("--lastmod", request.lastmod);
    parsed.index = app.add_option("--index", request.index_name);
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i) {
        parsed.flags[i] = app.add_flag(kFlagOptions[i].name);
    }
    // Each --exclude adds to the list (CombinedExcludePatterns): one value apiece.
    app.add_option("--exclude", request.excludes)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->expected(1)
        ->allow_extra_args(false);
    parsed.profile = app.add_option("--profile", request.profile);
    app.add_flag("--list-profiles", request.list_profiles);
    parsed.folder = app.add_option("FOLDER", fields.folder);
    parsed.site_url = app.add_option("SITE_URL", fields.site_url);
    return parsed;
}

// A usage error: one line saying what is wrong, then where to read more.
Outcome UsageError(std::ostream& err, const std::string& problem) {
    // The problem may quote an argument: shown, never obeyed.
    err << kProgramName << ": " << EscapeControlCharacters(problem) << texts::kMoreInfo
        << kProgramName << " --help\n";
    return Outcome::kUsageError;
}

std::string JoinNames(const std::vector<SavedProfile>& profiles) {
    std::string names;
    for (const SavedProfile& profile : profiles) {
        if (!names.empty()) names += ", ";
        names += profile.name;
    }
    return names;
}

std::unique_ptr<SettingsStore> OpenSettings(const Environment& environment, std::ostream& err) {
    std::unique_ptr<SettingsStore> store;
    if (environment.open_settings) store = environment.open_settings();
    if (!store) {
        err << FillTemplate(texts::kProfilesUnsupported, {kProgramName}) << '\n';
        return nullptr;
    }
    // Unreadable settings would read as no profiles at all: say why instead.
    if (const std::string problem = store->ReadProblem(); !problem.empty()) {
        err << EscapeControlCharacters(FillTemplate(texts::kProfilesUnreadable, {problem})) << '\n';
        return nullptr;
    }
    return store;
}

Outcome ListProfiles(const Environment& environment, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<SettingsStore> store = OpenSettings(environment, err);
    if (!store) return Outcome::kRefused;
    // Escaped, so that a tab or a newline in a name cannot shift the columns or add a row.
    for (const SavedProfile& profile : ReadSavedProfiles(*store)) {
        out << EscapeControlCharacters(profile.name) << '\t'
            << EscapeControlCharacters(profile.fields.folder) << '\t'
            << EscapeControlCharacters(profile.fields.site_url) << '\n';
    }
    return Outcome::kComplete;
}

// Takes the profile's fields for every value the command line did not give, and its list
// options as the base the command line's go over.
bool ApplyProfile(const Environment& environment, const Parsed& parsed, Request& request,
                  std::ostream& err) {
    const std::unique_ptr<SettingsStore> store = OpenSettings(environment, err);
    if (!store) return false;
    const std::optional<SavedProfile> profile = FindSavedProfile(*store, request.profile);
    if (!profile) {
        const std::vector<SavedProfile> known = ReadSavedProfiles(*store);
        err << EscapeControlCharacters(
                   FillTemplate(texts::kProfileNotFound, {request.profile}) +
                   (known.empty() ? std::string(texts::kNoSavedProfiles)
                                  : FillTemplate(texts::kSavedProfiles, {JoinNames(known)})))
            << '\n';
        return false;
    }
    ProfileFields& fields = request.fields;
    if (parsed.folder->count() == 0) fields.folder = profile->fields.folder;
    if (parsed.site_url->count() == 0) fields.site_url = profile->fields.site_url;
    if (parsed.ext->count() == 0) fields.extension = profile->fields.extension;
    if (parsed.file->count() == 0) fields.file_name = profile->fields.file_name;
    request.options = profile->options;
    request.unread_options = profile->unread_options;
    return true;
}

// Puts the options the command line gives over request.options (the profile's or the
// defaults). A value the command line gives replaces the stored one with it.
void ApplyCommandLineOptions(const Parsed& parsed, Request& request) {
    ProfileOptions& options = request.options;
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i) {
        if (parsed.flags[i]->count() > 0) options.*kFlagOptions[i].member = true;
    }
    if (parsed.format->count() > 0) options.format = request.format;
    if (parsed.index->count() > 0) options.index_name = request.index_name;
    if (request.no_lastmod) {
        options.lastmod = "none";
    } else if (request.lastmod) {
        options.lastmod = *request.lastmod;
    }
    options.exclusions = CombinedExcludePatterns(request.excludes, options.exclusions);
    // The stored value the command line replaced is no longer run: nothing to warn about.
    auto replaced = [&](const UnreadOption& unread) {
        return (unread.name == kOptionFormatName && parsed.format->count() > 0) ||
               (unread.name == kOptionIndexName && parsed.index->count() > 0) ||
               (unread.name == kOptionLastmodName && (request.no_lastmod || request.lastmod)) ||
               (unread.name == kOptionExclusionsName && !request.excludes.empty()) ||
               std::any_of(std::begin(kFlagOptions), std::end(kFlagOptions),
                           [&](const FlagOption& flag) {
                               return unread.name == flag.stored_name && parsed.Given(flag.member);
                           });
    };
    std::erase_if(request.unread_options, replaced);
}

// The name of a list that neither --file nor a profile names follows its format: an XML list
// is no "sitemap.txt".
void ApplyDefaultFileName(const Parsed& parsed, Request& request) {
    if (parsed.file->count() > 0 || parsed.profile->count() > 0) return;
    request.fields.file_name = request.format == "xml" ? kDefaultXmlFileName : kDefaultFileName;
}

// The checks that need more than one option at a time and no profile; an empty text when all
// is well.
std::string CombinationProblem(const Parsed& parsed, const Request& request) {
    if (parsed.profile->count() == 0) {
        if (parsed.folder->count() == 0) return texts::kNoFolderArgument;
        if (parsed.site_url->count() == 0) return texts::kNoSiteUrlArgument;
    }
    if (parsed.Given(&ProfileOptions::split) && request.fields.file_name == "-") {
        return texts::kSplitToStandardOutput;
    }
    if (request.lastmod && !ParseLastmodSources(*request.lastmod)) {
        return texts::kLastmodValues;
    }
    return {};
}

// What the options given on the command line cannot do with the inputs (a profile's
// included); empty when nothing. The same conflicts of a profile's own options are run
// without them (MakeProfileRun), as the window runs them.
std::string GivenOptionsProblem(const Parsed& parsed, const Request& request) {
    const bool robots_txt = parsed.Given(&ProfileOptions::robots_txt);
    if (robots_txt && Trim(request.fields.file_name) == "-") {
        return texts::kRobotsTxtToStandardOutput;
    }
    for (const OptionConflict conflict : FindOptionConflicts(request.fields, request.options)) {
        if (conflict == OptionConflict::kSlashWithoutCleanUrls &&
            parsed.Given(&ProfileOptions::slash)) {
            return texts::kSlashWithoutCleanUrls;
        }
        if (conflict == OptionConflict::kRobotsTxtNotAtRoot && robots_txt) {
            return texts::kRobotsTxtOptionNotAtRoot;
        }
    }
    return {};
}

// The warnings for each --exclude value, then the run's own: the list the --exclude values
// make was warned about value by value, so the run's line about it is left out.
void WarnAboutOptions(const Request& request, ProfileRun& run, RunReporter& reporter) {
    for (const std::string& value : request.excludes) {
        if (std::string warning = ExcludeWarning(value); !warning.empty()) {
            reporter.AddLogLine(WarningLine(std::move(warning)));
        }
    }
    if (const std::optional<LogLine> combined = ExclusionListWarning(request.options.exclusions);
        combined && !request.excludes.empty()) {
        std::erase(run.warnings, *combined);
    }
    for (const LogLine& line : run.warnings) reporter.AddLogLine(line);
}

Outcome ListPages(Request& request, const Environment& environment, std::ostream& out,
                  std::ostream& err, OutputUse& out_use, bool& published) {
    ProfileRun run = MakeProfileRun(request.fields, request.options, request.unread_options);
    const bool to_stdout = request.fields.file_name == "-";
    if (to_stdout) {
        run.options.stream = &out;
        // A text list on standard output goes to grep, sort or `while read`: lines as they
        // expect them.
        run.options.stream_line_end = kTextLineEnd;
    }
    out_use = to_stdout ? OutputUse::kResult : OutputUse::kLog;
    // A progress line drawn on the terminal that also shows the list would cut into its URLs.
    const bool progress = environment.progress_terminal && !request.quiet &&
                          !(to_stdout && environment.output_terminal);
    StreamReporter reporter(to_stdout ? err : out, err,
                            {.quiet = request.quiet, .progress = progress});
    WarnAboutOptions(request, run, reporter);
    const RunSummary summary = [&] {
        // Only here is there anything to clean up; elsewhere a signal ends the program at once.
        const platform::StoppableRun stoppable;
        return RunSiteList(run.inputs, reporter, run.options);
    }();
    if (!summary.listed) return Outcome::kRefused;
    // A list on standard output may still sit in our buffer, which a stop request drops.
    published = !to_stdout && summary.count > 0;
    // A list on standard output cannot be split (see CombinationProblem): no advice then.
    if (summary.over_limits && !run.options.split && !to_stdout) {
        reporter.AddLogLine(WarningLine(FillTemplate(texts::kSplitAdvice, {kProgramName})));
    }
    return summary.report.complete() ? Outcome::kComplete : Outcome::kIncomplete;
}

// `published` tells whether the run ran to its end and a list file got its new content.
Outcome Execute(const std::vector<std::string>& args, const Environment& environment,
                std::ostream& out, std::ostream& err, OutputUse& out_use, bool& published) {
    Request request;
    CLI::App app;
    const Parsed parsed = DescribeArguments(app, request);
    try {
        app.parse(ReversedForParser(args));
    } catch (const CLI::ParseError& error) {
        return UsageError(err, DescribeParseError(error));
    }
    if (parsed.help->count() > 0) {
        out << HelpText();
        return Outcome::kComplete;
    }
    if (parsed.version->count() > 0) {
        out << MakeVersionLine(texts::kVersionPrefix) << '\n';
        return Outcome::kComplete;
    }
    if (request.list_profiles) return ListProfiles(environment, out, err);
    if (const std::string problem = CombinationProblem(parsed, request); !problem.empty()) {
        return UsageError(err, problem);
    }
    if (parsed.profile->count() > 0 && !ApplyProfile(environment, parsed, request, err)) {
        return Outcome::kRefused;
    }
    ApplyDefaultFileName(parsed, request);
    ApplyCommandLineOptions(parsed, request);
    if (const std::string problem = GivenOptionsProblem(parsed, request); !problem.empty()) {
        return UsageError(err, problem);
    }
    return ListPages(request, environment, out, err, out_use, published);
}

// Why `out` failed: what its buffer saw, or an input/output error when it cannot tell.
std::error_code OutputError(const std::ostream& out) {
    if (const auto* buffer = dynamic_cast<const OutputBuffer*>(out.rdbuf())) {
        if (buffer->error()) return buffer->error();
    }
    return std::make_error_code(std::errc::io_error);
}

// The outcome once writing standard output failed with `error`. A reader that went away
// (| head) has what it wanted. A lost result is an error; lost log lines change nothing about
// the list file, so the status still tells what became of it.
Outcome AfterOutputFailure(std::error_code error, bool list_failed, OutputUse out_use,
                           Outcome outcome, std::ostream& err) {
    if (error == std::errc::broken_pipe) return list_failed ? Outcome::kComplete : outcome;
    if (out_use == OutputUse::kLog) {
        err << FillTemplate(texts::kLogUnwritable, {error.message()}) << '\n';
        return outcome;
    }
    err << FillTemplate(texts::kResultUnwritable, {error.message()}) << '\n';
    return Outcome::kFailed;
}

// A request that came once the run could no longer stop. Once the list is published it is
// complete and in place: the run keeps its status (a script must not keep the old list on
// 143) and a line says so, as standard output takes no more log lines after a request. Any
// other late request, one that cut a write on standard output short among them, ends with its
// own status. True when the list was published.
bool HandleLateStop(bool published, Outcome& outcome, platform::StopRequest& stop,
                    std::ostream& err) {
    const platform::StopRequest pending = platform::PendingStopRequest();
    if (outcome == Outcome::kStopped || pending == platform::StopRequest::kNone) return false;
    if (published) {
        // A warning line the request cut short must not take this one with it.
        err.clear();
        err << texts::kStoppedAfterPublishing << '\n';
        return true;
    }
    err << RunInterrupted(pending).what() << '\n';
    outcome = Outcome::kStopped;
    stop = pending;
    return false;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Environment& environment) {
    Outcome outcome = Outcome::kFailed;
    platform::StopRequest stop = platform::StopRequest::kNone;
    OutputUse out_use = OutputUse::kResult;
    bool list_failed = false;
    bool published = false;
    try {
        outcome = Execute(args, environment, out, err, out_use, published);
    } catch (const RunInterrupted& interruption) {
        err << interruption.what() << '\n';
        outcome = Outcome::kStopped;
        stop = interruption.request();
    } catch (const StreamWriteError&) {
        list_failed = true;  // the list on standard output: said below
    } catch (const WriteError& failure) {
        // Names the file and the system's reason, as the run's own error lines do.
        err << EscapeControlCharacters(WriteFailureLine(failure.path(), failure.reason()).text)
            << '\n';
    } catch (const ReadError& failure) {  // robots.txt, read to be edited
        err << EscapeControlCharacters(ReadFailureLine(failure.path(), failure.reason()).text)
            << '\n';
    } catch (const std::exception& failure) {
        err << FillTemplate(texts::kFailure, {EscapeControlCharacters(failure.what())}) << '\n';
    } catch (...) {
        err << texts::kUnexpectedFailure << '\n';
    }
    const bool stopped_after_publishing = HandleLateStop(published, outcome, stop, err);
    out.flush();
    // A stopped run keeps the status of its stop request; the log lines a late request held
    // back are said by its own line.
    const bool held_back = stopped_after_publishing && OutputError(out) == std::errc::interrupted;
    if ((list_failed || !out) && outcome != Outcome::kStopped && !held_back) {
        outcome = AfterOutputFailure(OutputError(out), list_failed, out_use, outcome, err);
    }
    err.flush();
    return ExitCode(outcome, stop);
}

}  // namespace velmora::cli
