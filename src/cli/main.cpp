#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/list_command.h"
#include "cli/output_buffer.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that went away (velmora-list ... | head) should end the run quietly, not kill
    // it halfway through writing the list file.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Standard output through a buffer that keeps the system's reason of a failed write.
    velmora::cli::StdioBuffer stdout_buffer(stdout);
    std::ostream out(&stdout_buffer);
    return velmora::cli::Run(args, out, std::cerr, velmora::cli::SystemEnvironment());
}
