// Runs the built velmora-list program itself, as a user or a script would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "core/utf16.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <string>
#include <system_error>
#include <vector>

#include "support/temp_tree.h"

namespace velmora::cli {
namespace {

using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// Line end of the program's output into a file or pipe: what a text-mode stream writes there.
#if defined(_WIN32)
constexpr const char* kEol = "\r\n";
#else
constexpr const char* kEol = "\n";
#endif

struct Finished {
    int status = -1;  // exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

#if defined(_WIN32)
using OutputHandle = HANDLE;
const HANDLE kNoOutput = INVALID_HANDLE_VALUE;

// One argument quoted so that the program's command-line parser gives it back unchanged.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

HANDLE OpenInherited(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts velmora-list with `args`, standard input from NUL, standard error into a scratch file
// and standard output into a scratch file or, when `out` is given, that (inheritable) handle.
Finished RunVelmoraList(const std::vector<std::string>& args, HANDLE out = kNoOutput) {
    const velmora::testing::TempTree scratch;
    std::wstring command_line = Quoted(ToWide(VELMORA_LIST_PATH));
    for (const std::string& arg : args) command_line += L" " + Quoted(ToWide(arg));

    const HANDLE in = OpenInherited("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out_file =
        out == kNoOutput ? OpenInherited(scratch.Path("out"), GENERIC_WRITE, CREATE_ALWAYS) : out;
    const HANDLE err_file = OpenInherited(scratch.Path("err"), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out_file;
    startup.hStdError = err_file;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    const DWORD start_error = ::GetLastError();
    ::CloseHandle(in);
    if (out == kNoOutput) ::CloseHandle(out_file);
    ::CloseHandle(err_file);
    if (!started) {
        throw std::system_error(static_cast<int>(start_error), std::system_category(),
                                "CreateProcessW " VELMORA_LIST_PATH);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    Finished finished;
    finished.status = static_cast<int>(code);
    if (out == kNoOutput) finished.out = scratch.ReadFile("out").value_or("");
    finished.err = scratch.ReadFile("err").value_or("");
    return finished;
}
#else
// Starts velmora-list with `args`, no standard input, standard error into a scratch file and
// standard output into a scratch file or, when `out_fd` is given, that descriptor.
Finished RunVelmoraList(const std::vector<std::string>& args, int out_fd = -1) {
    const velmora::testing::TempTree scratch;
    const std::string out_path = scratch.Path("out");
    const std::string err_path = scratch.Path("err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT, 0600);

    std::vector<std::string> argv_text = {VELMORA_LIST_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, VELMORA_LIST_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::system_error(spawned, std::generic_category(), "posix_spawn " VELMORA_LIST_PATH);
    }
    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
    }
    Finished finished;
    finished.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    if (out_fd < 0) {
        finished.out = scratch.ReadFile("out").value_or("");
    }
    finished.err = scratch.ReadFile("err").value_or("");
    return finished;
}
#endif

TEST(VelmoraListBinary, WritesTheListFileAndPrintsTheResultLine) {
    const velmora::testing::TempTree site;
    site.WriteFile("docs/a.htm", "<html>");
    site.WriteFile("docs/a.html");
    site.WriteFile(".git/x.htm");
    site.WriteFile("page100.htm");

    const Finished finished = RunVelmoraList({site.root(), "https://example.org"});

    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.out, std::string("...") + kEol + "Папка «" + site.root() +
                                "», обработано файлов: 1." + kEol);
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/docs/a.htm\r\n");
}

TEST(VelmoraListBinary, RefusedInputExitsOneWithTheErrorLine) {
    const Finished finished = RunVelmoraList({"--ext", "", "/", "https://example.org"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_THAT(finished.out, IsEmpty());
    EXPECT_EQ(finished.err, std::string("Ошибка: не указано расширение страниц.") + kEol);
}

TEST(VelmoraListBinary, VersionPrintsOneVersionLine) {
    const Finished finished = RunVelmoraList({"--version"});
    EXPECT_EQ(finished.status, 0);
    EXPECT_THAT(
        finished.out,
        MatchesRegex(
            std::string("Версия [0-9]+\\.[0-9]+\\.[0-9]{8} от [0-9]{2}\\.[0-9]{2}\\.[0-9]{4}") +
            kEol));
    EXPECT_THAT(finished.err, IsEmpty());
}

TEST(VelmoraListBinary, ClosedPipeOnStandardOutputEndsQuietly) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
#if defined(_WIN32)
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ASSERT_TRUE(::CreatePipe(&read_end, &write_end, &inherit, 0));
    ::CloseHandle(read_end);  // nobody will read: every write fails with a broken pipe
    const Finished finished = RunVelmoraList({site.root(), "https://example.org"}, write_end);
    ::CloseHandle(write_end);
#else
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);  // nobody will read: every write fails with a broken pipe

    const Finished finished = RunVelmoraList({site.root(), "https://example.org"}, pipe_fds[1]);
    close(pipe_fds[1]);
#endif

    EXPECT_EQ(finished.status, 1);  // not killed by SIGPIPE
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/index.htm\r\n");
}

}  // namespace
}  // namespace velmora::cli
