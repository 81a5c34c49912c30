#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/console_stream.h"
#include "cli/list_command.h"
#include "platform/stop_request.h"

#if defined(_WIN32)
#include "platform/utf16.h"

// Wide arguments: the narrow ones would pass through the ANSI code page and lose every letter
// it lacks.
int wmain(int argc, wchar_t** argv) {
    // Ctrl+C and the console's close end a run cleanly (no temporary file, the old list kept).
    velmora::platform::InstallStopHandlers();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(velmora::FromWide(argv[i]));
    velmora::cli::ConsoleStreams streams;
    return velmora::cli::Run(args, streams.out(), streams.err(), velmora::cli::SystemEnvironment());
}
#else
int main(int argc, char** argv) {
    // Ctrl+C, SIGTERM and SIGHUP end a run cleanly (no temporary file, the old list kept);
    // past the file-size limit the write fails with a message instead of a silent end.
    // Outside a run they end it at once, as without handlers.
    velmora::platform::InstallStopHandlers(velmora::platform::StopOutsideRuns::kEnd);
    // A reader that went away (velmora-list ... | head) should end the run quietly, not kill
    // it halfway through writing the list file.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Standard output keeps the system's reason of a failed write (see ConsoleStreams).
    const int status = [&args] {
        velmora::cli::ConsoleStreams streams;
        return velmora::cli::Run(args, streams.out(), streams.err(),
                                 velmora::cli::SystemEnvironment());
    }();
    // What stdio still holds for a full pipe would hold the exit up for good.
    if (velmora::platform::PendingStopRequest() != velmora::platform::StopRequest::kNone) {
        std::_Exit(status);
    }
    return status;
}
#endif
