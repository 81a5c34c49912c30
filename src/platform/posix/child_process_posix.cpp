// POSIX (Linux) side of child_process.h: posix_spawnp into a process group of its own, two pipes
// polled until both close, the group killed on a stop or at the time limit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "platform/child_process.h"
#include "platform/posix/posix_state.h"
#include "platform/stop_request.h"

extern char** environ;  // not every unistd.h declares it

namespace velmora::platform {
namespace {

// Owns a descriptor (-1 when empty).
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void Close() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read, write;
};

// Both ends close on exec: the child gets only the copies the spawn makes of them.
std::optional<Pipe> MakePipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    Pipe pipe;
    pipe.read = Descriptor(ends[0]);
    pipe.write = Descriptor(ends[1]);
    return pipe;
}

class SpawnActions {
  public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// The child's standard streams, and nothing else of ours: a descriptor another thread opened
// without O_CLOEXEC (or a pipe end of another child) would otherwise live on in it.
int SetStreams(SpawnActions& actions, const Pipe& out, const Pipe& err) {
    int result =
        ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (result == 0) {
        result = ::posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
    }
    if (result == 0) {
        result = ::posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (result == 0) result = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
    return result;
}

// The child starts with no signal blocked, and with the default action for the signals this
// program ignores or handles (an ignored SIGPIPE or SIGXFSZ would be inherited through exec).
// It leads a process group of its own, so that one kill ends whatever it starts in turn (a
// filter, a pager), and a Ctrl+C at the terminal reaches this program, which then ends it.
int SetSignals(SpawnAttributes& attributes) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal_number : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&defaults, signal_number);
    }
    int result = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    if (result == 0) result = ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    if (result == 0) result = ::posix_spawnattr_setpgroup(attributes.get(), 0);
    if (result == 0) {
        result = ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK |
                                                                  POSIX_SPAWN_SETSIGDEF |
                                                                  POSIX_SPAWN_SETPGROUP);
    }
    return result;
}

// The child and its process group: whatever happens after the spawn, the group is killed and
// the child waited for, so neither a zombie nor an orphan is left.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ > 0) KillAndWait();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Whether the child has ended; it stays a zombie, so its group's id stays ours to kill.
    bool HasEnded() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    // Kills what is left of the group (all of it, or what the child left running) and gives the
    // child's exit status as a shell gives it; -1 when the system lost it.
    int KillAndWait() {
        ::kill(-pid_, SIGKILL);
        int status = 0;
        pid_t result = 0;
        do {
            result = ::waitpid(pid_, &status, 0);
        } while (result < 0 && errno == EINTR);
        pid_ = -1;
        if (result < 0) return -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

  private:
    pid_t pid_;
};

using Clock = std::chrono::steady_clock;

// How often a waiting run looks for a stop request, at the most.
constexpr std::chrono::milliseconds kStopCheckInterval{100};

// When the wait must end, and why.
class WaitBound {
  public:
    explicit WaitBound(std::chrono::milliseconds time_limit)
        : deadline_(time_limit.count() > 0 ? Clock::now() + time_limit : Clock::time_point::max()) {
    }

    // Why the wait ends now, if it does.
    std::optional<ProgramEnd> Reached() const {
        if (PendingStopRequest() != StopRequest::kNone) return ProgramEnd::kStopped;
        if (Clock::now() >= deadline_) return ProgramEnd::kTimedOut;
        return std::nullopt;
    }

    // The milliseconds to wait before looking again.
    int NextWait() const {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, kStopCheckInterval.count()));
    }

  private:
    Clock::time_point deadline_;
};

// Appends what one read gives, up to `limit` in all; false at the end of the stream or on an
// error, which `error` then holds.
bool ReadSome(int fd, std::string& text, std::size_t limit, int& error) {
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) error = errno;
        if (count <= 0) return false;
        const auto size = static_cast<std::size_t>(count);
        if (text.size() < limit) text.append(buffer.data(), std::min(size, limit - text.size()));
        return true;
    }
}

// Reads both streams as they come, so a child that fills one pipe while this side waits on the
// other never blocks, until both end, or they go quiet after the child's end (something it left
// running holds them), or `bound` is reached (`output.end` then says why). 0, or the errno of a
// failure.
int ReadBoth(const Descriptor& out, const Descriptor& err, const Child& child,
             const WaitBound& bound, ProgramOutput& output) {
    std::array<pollfd, 2> streams{};
    streams[0].fd = out.get();
    streams[1].fd = err.get();
    for (pollfd& stream : streams) stream.events = POLLIN;
    std::string* const texts[] = {&output.out, &output.err};
    const std::size_t limits[] = {std::string::npos, kErrorOutputKept};
    int error = 0;
    while (error == 0 && (streams[0].fd >= 0 || streams[1].fd >= 0)) {
        const int ready = ::poll(streams.data(), streams.size(), bound.NextWait());
        if (const std::optional<ProgramEnd> end = bound.Reached()) {
            output.end = *end;
            return 0;
        }
        if (ready < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        if (ready == 0 && child.HasEnded()) return 0;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            if (!ReadSome(streams[i].fd, *texts[i], limits[i], error)) streams[i].fd = -1;
        }
    }
    return error;
}

// A child may close its streams and go on: its end is awaited within the same bound.
void AwaitEnd(const Child& child, const WaitBound& bound, ProgramOutput& output) {
    while (!child.HasEnded()) {
        if (const std::optional<ProgramEnd> end = bound.Reached()) {
            output.end = *end;
            return;
        }
        ::poll(nullptr, 0, std::min(bound.NextWait(), 10));
    }
}

// This process's environment as the child gets it.
std::vector<char*> ChildEnvironment(const RunLimits& limits) {
    std::vector<char*> kept;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        if (!limits.passes_variable || limits.passes_variable(entry.substr(0, entry.find('=')))) {
            kept.push_back(*variable);
        }
    }
    kept.push_back(nullptr);
    return kept;
}

}  // namespace

std::optional<ProgramOutput> RunProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::string& error, const RunLimits& limits) {
    std::optional<Pipe> out = MakePipe();
    std::optional<Pipe> err = out ? MakePipe() : std::nullopt;
    if (!err) {
        error = LastError().message();
        return std::nullopt;
    }
    SpawnActions actions;
    SpawnAttributes attributes;
    int result = SetStreams(actions, *out, *err);
    if (result == 0) result = SetSignals(attributes);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));  // spawn takes them so; never writes
    }
    argv.push_back(nullptr);
    std::vector<char*> environment = ChildEnvironment(limits);
    pid_t pid = -1;
    if (result == 0) {
        result = ::posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                                environment.data());
    }
    if (result != 0) {
        error = std::error_code(result, std::system_category()).message();
        return std::nullopt;
    }
    Child child(pid);
    // Only the child may hold the writing ends, or the pipes would never report their end. The
    // reading ends go before the child is waited for, so it cannot block on a full pipe then.
    out->write.Close();
    err->write.Close();
    const Descriptor out_read = std::move(out->read);
    const Descriptor err_read = std::move(err->read);
    const WaitBound bound(limits.time_limit);
    ProgramOutput output;
    if (const int read_error = ReadBoth(out_read, err_read, child, bound, output);
        read_error != 0) {
        error = std::error_code(read_error, std::system_category()).message();
        return std::nullopt;
    }
    if (output.end == ProgramEnd::kExited) AwaitEnd(child, bound, output);
    output.exit_code = child.KillAndWait();
    return output;
}

}  // namespace velmora::platform
