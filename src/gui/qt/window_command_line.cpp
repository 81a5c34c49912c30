#include "gui/qt/window_command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

#include "text/escaped_text.h"
#include "text/text.h"
#include "texts/command_line.h"
#include "texts/version.h"
#include "version/version_info.h"

namespace velmora {
namespace {

constexpr std::string_view kProgramName = "velmora";

// Qt's standard options that QGuiApplication, QApplication and the platform plugins take,
// named without their first dash ("-x" and "--x" are the same option to Qt). Those of the first
// list take the next argument as their value, whatever it looks like, as Qt does.
constexpr std::array<std::string_view, 15> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "qwindowicon",
                                                                  "qwindowtitle",
                                                                  "session",
                                                                  "display",
                                                                  "geometry",
                                                                  "title",
                                                                  "icon",
                                                                  "name",
                                                                  "style",
                                                                  "stylesheet"};
constexpr std::array<std::string_view, 3> kQtOptionsWithJoinedValue = {
    "style=", "stylesheet=", "qmljsdebugger="};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "sync",
                                                      "nograb",  "dograb",      "testability"};

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasJoinedValue(std::string_view name) {
    return std::any_of(kQtOptionsWithJoinedValue.begin(), kQtOptionsWithJoinedValue.end(),
                       [name](std::string_view option) { return name.starts_with(option); });
}

WindowCommandLine UsageError(std::string problem) {
    WindowCommandLine usage_error;
    usage_error.request = WindowRequest::kUsageError;
    usage_error.problem = std::move(problem);
    return usage_error;
}

// Prints what was asked for; the exit status.
int Print(const std::string& text, std::ostream& out, std::ostream& err) {
    errno = 0;
    out << text;
    out.flush();
    if (out) return kWindowExitDone;
    const int error = errno != 0 ? errno : static_cast<int>(std::errc::io_error);
    err << kProgramName << texts::kStandardOutputUnwritable
        << std::generic_category().message(error) << '\n';
    return kWindowExitNoOutput;
}

}  // namespace

WindowCommandLine ReadWindowCommandLine(const std::vector<std::string>& args) {
    bool help = false;
    bool version = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            return UsageError(FillTemplate(texts::kExtraArgument, {EscapeControlCharacters(arg)}));
        }
        if (arg == "--") {
            options_ended = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "-V" || arg == "--version") {
            version = true;
        } else if (const std::string_view name =
                       std::string_view(arg).substr(arg.starts_with("--") ? 2 : 1);
                   IsOneOf(kQtOptionsWithValue, name)) {
            if (++i == args.size())
                return UsageError(
                    FillTemplate(texts::kOptionWithoutValue, {EscapeControlCharacters(arg)}));
        } else if (!IsOneOf(kQtFlags, name) && !HasJoinedValue(name)) {
            return UsageError(FillTemplate(texts::kUnknownOption, {EscapeControlCharacters(arg)}));
        }
    }
    WindowCommandLine command_line;
    if (help) {
        command_line.request = WindowRequest::kHelp;
    } else if (version) {
        command_line.request = WindowRequest::kVersion;
    }
    return command_line;
}

const std::string& WindowHelpText() {
    static const std::string text = texts::kWindowHelp;
    return text;
}

std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err) {
    const WindowCommandLine command_line = ReadWindowCommandLine(args);
    switch (command_line.request) {
        case WindowRequest::kOpenWindow:
            return std::nullopt;
        case WindowRequest::kHelp:
            return Print(WindowHelpText(), out, err);
        case WindowRequest::kVersion:
            // The line the log opens with.
            return Print(MakeVersionLine(texts::kVersionPrefix) + '\n', out, err);
        case WindowRequest::kUsageError:
            break;
    }
    err << kProgramName << ": " << command_line.problem << texts::kMoreInfo << kProgramName
        << " --help\n";
    err.flush();
    return kWindowExitUsage;
}

}  // namespace velmora
