#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/list_command.h"
#include "core/platform.h"

int main(int argc, char** argv) {
    // Ctrl+C, SIGTERM and SIGHUP end a run cleanly (no temporary file, the old list kept);
    // past the file-size limit the write fails with a message instead of a silent end.
    velmora::platform::InstallStopHandlers();
#ifdef SIGPIPE
    // A reader that went away (velmora-list ... | head) should end the run quietly with status
    // 1, not kill it halfway through writing the list file.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return velmora::cli::Run(args, std::cout, std::cerr);
}
