// Runs one command and prints its wall time in seconds and its peak resident memory in KiB.
//
// usage: run_measured STDOUT_FILE COMMAND [ARG...]
//
// A small program of its own because Linux carries a process's peak memory across exec: a
// command started from a large parent (a Python interpreter) would report the parent's size.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_measured STDOUT_FILE COMMAND [ARG...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("run_measured: fork");
        return 1;
    }
    if (pid == 0) {
        const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = open("/dev/null", O_RDONLY);
        if (out < 0 || nothing < 0 || dup2(out, 1) < 0 || dup2(nothing, 0) < 0) {
            std::perror("run_measured: redirect");
            _exit(127);
        }
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "run_measured: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("run_measured: wait4");
            return 1;
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "run_measured: %s failed (wait status %d)\n", argv[2], status);
        return 1;
    }
    std::printf("%.6f %ld\n", seconds.count(), usage.ru_maxrss);  // ru_maxrss is in KiB
    return 0;
}
