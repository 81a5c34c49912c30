// Runs the built velmora-list program itself, as a user or a script would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "platform/utf16.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <thread>

#include "support/os_limits.h"

extern char** environ;
#endif

#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(VELMORA_TEST_PROFILES) || defined(VELMORA_TEST_REGISTRY_PROFILES)
#include "app/main_form_logic.h"
#include "app/profile_name.h"
#include "app/support/fake_main_view.h"
#endif
#if defined(VELMORA_TEST_PROFILES)
#include "settings/qsettings/qsettings_store.h"
#endif
#if defined(VELMORA_TEST_REGISTRY_PROFILES)
#include "settings/registry/registry_store.h"
#endif
#include "support/temp_tree.h"

namespace velmora::cli {
namespace {

using ::testing::EndsWith;
using ::testing::IsEmpty;

// An earlier XML list, as the program would replace it.
constexpr const char* kOldXmlList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n</urlset>\n";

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
// Passed as a descriptor: the program starts with that standard stream closed.
constexpr int kClosed = -2;

// velmora-list started with `args`, no standard input, standard error into a scratch file and
// standard output into a scratch file or, when `out_fd` is given, that descriptor (or none, with
// kClosed). Signals start with their default actions, whatever this test program does with
// them.
class Started {
  public:
    explicit Started(const std::vector<std::string>& args, int out_fd = -1, int err_fd = -1,
                     char** environment = environ)
        : out_fd_(out_fd) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (out_fd == kClosed) {
            posix_spawn_file_actions_addclose(&actions, 1);
        } else if (out_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, scratch_.Path("out").c_str(),
                                             O_WRONLY | O_CREAT, 0600);
        }
        if (err_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, scratch_.Path("err").c_str(),
                                             O_WRONLY | O_CREAT, 0600);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE}) {
            sigaddset(&defaults, signal_number);
        }
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

        std::vector<std::string> argv_text = {VELMORA_LIST_PATH};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argv_text) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, VELMORA_LIST_PATH, &actions, &attributes, argv.data(), environment);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            throw std::system_error(spawned, std::generic_category(),
                                    "posix_spawn " VELMORA_LIST_PATH);
        }
    }

    pid_t pid() const { return pid_; }

    Finished Wait() {
        int wait_status = 0;
        while (waitpid(pid_, &wait_status, 0) < 0) {
        }
        return Collected(wait_status);
    }

    // Wait(), but a program still running after `limit` is killed and gives nothing: a hang
    // fails the test instead of stalling the suite.
    std::optional<Finished> WaitWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int wait_status = 0;
        while (waitpid(pid_, &wait_status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                Wait();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Collected(wait_status);
    }

  private:
    Finished Collected(int wait_status) {
        Finished finished;
        finished.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        if (out_fd_ < 0) {
            finished.out = scratch_.ReadFile("out").value_or("");
        }
        finished.err = scratch_.ReadFile("err").value_or("");
        return finished;
    }

    const velmora::testing::TempTree scratch_;
    int out_fd_;
    pid_t pid_ = 0;
};

Finished RunVelmoraList(const std::vector<std::string>& args, int out_fd = -1, int err_fd = -1,
                        char** environment = environ) {
    return Started(args, out_fd, err_fd, environment).Wait();
}

// True once the process `pid` waits in a write to its standard output.
bool BlockedWritingStandardOutput(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    std::string fd;
    in >> number >> fd;
    return number == std::to_string(SYS_write) && fd == "0x1";
}

// Everything readable from `fd` until its end of file or a read error.
std::string ReadToEnd(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got = 0; (got = read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}
#endif

#if defined(VELMORA_TEST_PROFILES) || defined(VELMORA_TEST_REGISTRY_PROFILES)
// The window saves a profile of `folder` into `store`: fields typed, Save pressed, window closed.
void SaveProfileAsTheWindowDoes(SettingsStore& store, const std::string& folder) {
    velmora::testing::FakeMainView view;
    MainFormLogic logic(view, store);
    logic.FormShow();
    view.SetFieldText(Field::kPath, folder);
    view.SetFieldText(Field::kSite, "https://example.org");
    view.SetFieldText(Field::kFile, "pages.txt");
    logic.btSaveClick();
    logic.FormClose();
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
                                "», обработано файлов: 1." + kEol + "Список записан в файл «" +
                                site.Path("sitemap.txt") + "» (текст)." + kEol +
                                "Пропущено по списку исключений страниц: 1 («" +
                                site.Path("page100.htm") + "»)." + kEol);
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/docs/a.htm\r\n");
}

// Standard output carries text lines as this system's tools read them; the file keeps CR LF.
TEST(VelmoraListBinary, ListOnStandardOutputEndsLinesAsTheSystemsTextDoes) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    site.WriteFile("docs/a.htm");
    const Finished finished =
        RunVelmoraList({"--sort", "--file", "-", site.root(), "https://example.org"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, std::string("https://example.org/docs/a.htm") + kEol +
                                "https://example.org/index.htm" + kEol);
    ASSERT_EQ(RunVelmoraList({"--sort", site.root(), "https://example.org"}).status, 0);
    EXPECT_EQ(site.ReadFile("sitemap.txt"),
              "https://example.org/docs/a.htm\r\nhttps://example.org/index.htm\r\n");
}

// Arguments reach the program whole, whatever the system's code page: Cyrillic folder and list
// names, and a page name outside the basic plane.
TEST(VelmoraListBinary, CyrillicFolderAndListNamesReachTheProgram) {
    const velmora::testing::TempTree site;
    site.WriteFile("Сайт/Страница \xF0\x9F\x98\x80.htm");
    const Finished finished =
        RunVelmoraList({site.Path("Сайт"), "https://example.org", "--file", "карта.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.out, std::string("...") + kEol + "Папка «" + site.Path("Сайт/") +
                                "», обработано файлов: 1." + kEol + "Список записан в файл «" +
                                site.Path("Сайт/карта.txt") + "» (текст)." + kEol);
    EXPECT_EQ(site.ReadFile("Сайт/карта.txt"),
              "https://example.org/Страница%20\xF0\x9F\x98\x80.htm\r\n");
}

// What was written is named with its format; -q leaves the line out with the other
// information lines.
TEST(VelmoraListBinary, NamesTheListFileAndItsFormatUnlessQuiet) {
    const velmora::testing::TempTree site;
    site.WriteFile("a.htm");
    const Finished gzip =
        RunVelmoraList({"--file", "sitemap.xml.gz", site.root(), "https://example.org"});
    EXPECT_EQ(gzip.status, 0) << gzip.err;
    EXPECT_THAT(gzip.out, ::testing::EndsWith("» (XML, сжатие gzip)." + std::string(kEol)));
    EXPECT_THAT(gzip.out, ::testing::HasSubstr("Список записан в файл «" +
                                               site.Path("sitemap.xml.gz") + "»"));
    const Finished quiet = RunVelmoraList({"-q", site.root(), "https://example.org"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_THAT(quiet.out, IsEmpty());
    EXPECT_TRUE(site.Exists("sitemap.txt"));
}

// A site of .html pages asked for the default "htm": no page, and a warning says which
// extensions the folder has.
TEST(VelmoraListBinary, NoPageWithTheExtensionHintsAtTheOnesThere) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.html");
    site.WriteFile("docs/a.html");
    site.WriteFile("docs/b.php");
    const Finished finished = RunVelmoraList({site.root(), "https://example.org"});
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.err,
              "Предупреждение: страниц с расширением «htm» не найдено, но в папке есть файлы с "
              "другими расширениями страниц: «html» (2), «php» (1); укажите нужное расширение "
              "страниц." +
                  std::string(kEol));
    EXPECT_FALSE(site.Exists("sitemap.txt"));
}

TEST(VelmoraListBinary, MissingFolderExitsOneWithTheErrorLine) {
    const velmora::testing::TempTree site;
    const Finished finished = RunVelmoraList({site.Path("нет такой"), "https://example.org"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_THAT(finished.out, IsEmpty());
    EXPECT_EQ(finished.err, std::string("Ошибка: локальная папка отсутствует.") + kEol);
}

// A write that fails for real, also as root: a folder stands where the list file should go.
TEST(VelmoraListBinary, FailedWriteIsOneErrorLineNamingTheFile) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    site.MakeDir("sitemap.txt");
    const Finished finished = RunVelmoraList({site.root(), "https://example.org"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.out, std::string("...") + kEol);
    const std::string start =
        "Ошибка: не удалось записать файл «" + site.Path("sitemap.txt") + "»: ";
    EXPECT_EQ(finished.err.substr(0, start.size()), start) << finished.err;
    EXPECT_THAT(finished.err, EndsWith(std::string(".") + kEol));
    EXPECT_EQ(finished.err.find('\n'), finished.err.size() - 1) << finished.err;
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
    // std::regex: GoogleTest's own on Windows knows no brackets.
    const std::regex version_line(
        std::string("Версия [0-9]+\\.[0-9]+\\.[0-9]{8} от [0-9]{2}\\.[0-9]{2}\\.[0-9]{4}") + kEol);
    EXPECT_TRUE(std::regex_match(finished.out, version_line)) << finished.out;
    EXPECT_THAT(finished.err, IsEmpty());
}

#if defined(VELMORA_TEST_REGISTRY_PROFILES)
// The program reads the window's own key: a machine that already has settings there keeps them
// untouched and skips the test.
TEST(VelmoraListBinary, RunsAProfileSavedThroughTheWindowsRegistryStore) {
    const wchar_t* const key = L"Software\\Kestrune\\Velmora";
    HKEY existing = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &existing) == ERROR_SUCCESS) {
        ::RegCloseKey(existing);
        GTEST_SKIP() << "the window's settings exist on this machine";
    }
    struct RemovedKey {
        const wchar_t* key;
        ~RemovedKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, key); }
    } removed{key};
    const velmora::testing::TempTree home;
    home.WriteFile("site/index.htm");
    home.WriteFile("site/docs/a.htm");
    {
        win32::RegistryStore store;
        SaveProfileAsTheWindowDoes(store, home.Path("site"));
    }
    const std::string name = velmora::ProfileNameFromFolder(home.Path("site"));

    const Finished listed = RunVelmoraList({"--list-profiles"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, name + "\t" + home.Path("site") + "\thttps://example.org" + kEol);

    const Finished run = RunVelmoraList({"--profile=" + name, "--sort"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(home.ReadFile("site/pages.txt"),
              "https://example.org/docs/a.htm\r\nhttps://example.org/index.htm\r\n");
}
#endif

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

    EXPECT_EQ(finished.status, 0);  // not killed by SIGPIPE, and the list is complete
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/index.htm\r\n");
}

// POSIX only: signals and the file-size limit (Windows has neither).
#if !defined(_WIN32)
struct SignalCase {
    int signal_number;
    int status;
};

void PrintTo(const SignalCase& row, std::ostream* out) { *out << strsignal(row.signal_number); }

class VelmoraListSignalTest : public ::testing::TestWithParam<SignalCase> {};

INSTANTIATE_TEST_SUITE_P(Signals, VelmoraListSignalTest,
                         ::testing::Values(SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143},
                                           SignalCase{SIGHUP, 129}));

TEST_P(VelmoraListSignalTest, SignalEndsTheRunCleanlyWithTheShellsStatus) {
    const velmora::testing::TempTree site;
    for (int i = 0; i < 50; ++i) site.WriteFile("page" + std::to_string(i + 1) + ".htm");
    site.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    const std::vector<std::string> names_before = site.Names();
    // A full pipe on standard output holds the program in its "..." line, just before the
    // walk: the signal arrives at that moment every time.
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK), 0);
    const std::string filler(4096, 'f');
    std::size_t filled = 0;
    for (ssize_t wrote = 0; (wrote = write(pipe_fds[1], filler.data(), filler.size())) > 0;) {
        filled += static_cast<std::size_t>(wrote);
    }
    ASSERT_EQ(fcntl(pipe_fds[1], F_SETFL, 0), 0);  // the program's writes must block
    Started started({site.root(), "https://example.org"}, pipe_fds[1]);
    close(pipe_fds[1]);
    for (int tries = 0; tries < 3000 && !BlockedWritingStandardOutput(started.pid()); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(BlockedWritingStandardOutput(started.pid()));
    ASSERT_EQ(kill(started.pid(), GetParam().signal_number), 0);
    ASSERT_EQ(fcntl(pipe_fds[0], F_SETFL, 0), 0);
    const std::string out = ReadToEnd(pipe_fds[0]);
    close(pipe_fds[0]);
    const Finished finished = started.Wait();

    EXPECT_EQ(finished.status, GetParam().status);
    // The blocked line comes out whole when the reader made room before the signal ended the
    // write, or not at all when the signal came first; nothing is written after it.
    ASSERT_GE(out.size(), filled);
    EXPECT_EQ(std::count(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(filled), 'f'),
              static_cast<std::ptrdiff_t>(filled));
    const std::string after_filler = out.substr(filled);
    EXPECT_TRUE(after_filler.empty() || after_filler == "...\n") << after_filler;
    EXPECT_EQ(finished.err, "Работа прервана: файл списка не изменён.\n");
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_EQ(site.Names(), names_before);
}

// A pipe whose reader never reads, already full: a write to it blocks.
struct FullPipe {
    FullPipe() {
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe2");
        }
        const std::string filler(4096, 'f');
        while (write(fds[1], filler.data(), filler.size()) > 0) {
        }
        fcntl(fds[1], F_SETFL, 0);  // the program's writes must block
    }
    ~FullPipe() {
        close(fds[0]);
        close(fds[1]);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

    int fds[2] = {-1, -1};
};

// Starts velmora-list on a full pipe, waits until it blocks writing to it, sends SIGTERM and
// gives what came of it within two seconds (nothing if it had to be killed).
std::optional<Finished> TerminatedWhileBlockedOnAFullPipe(const std::vector<std::string>& args) {
    const FullPipe full;
    Started started(args, full.fds[1]);
    for (int tries = 0; tries < 3000 && !BlockedWritingStandardOutput(started.pid()); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(BlockedWritingStandardOutput(started.pid()));
    kill(started.pid(), SIGTERM);
    return started.WaitWithin(std::chrono::seconds(2));
}

// The list itself on a pipe nobody reads (velmora-list --file - ... | sleep 60): SIGTERM still
// ends the run at once, cleanly.
TEST(VelmoraListBinary, TerminationEndsARunBlockedOnAFullPipe) {
    const velmora::testing::TempTree site;
    for (int i = 0; i < 3000; ++i) site.WriteFile("p" + std::to_string(i) + ".htm");
    site.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    const std::vector<std::string> names_before = site.Names();
    const std::optional<Finished> finished = TerminatedWhileBlockedOnAFullPipe(
        {"--file", "-", site.root(), "https://example.org/" + std::string(200, 'x')});
    ASSERT_TRUE(finished) << "still running 2 s after SIGTERM";
    EXPECT_EQ(finished->status, 143);
    EXPECT_THAT(finished->err, EndsWith("Работа прервана: файл списка не изменён.\n"));
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_EQ(site.Names(), names_before);
}

// True once the process `pid` waits in a write to its descriptor `fd`.
bool BlockedWritingTo(pid_t pid, int fd) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    std::string written_fd;
    in >> number >> written_fd;
    return number == std::to_string(SYS_write) && written_fd == "0x" + std::to_string(fd);
}

// Quiet, the first line on standard error is the warning about a page's time in the future,
// which comes once the list and robots.txt are in place: a full pipe holds the program there,
// so the signal arrives after the list is published every time.
TEST(VelmoraListBinary, TerminationAfterTheListIsPublishedKeepsTheStatusAndSaysSo) {
    const velmora::testing::TempTree site;
    site.WriteFile("a.htm");
    site.WriteFile("future.htm");
    site.SetModificationTime("future.htm", 4102444800);  // 2100-01-01
    site.WriteFile("sitemap.xml", kOldXmlList);
    site.WriteFile("robots.txt", "User-agent: *\n");
    FullPipe full;
    Started started(
        {"--quiet", "--robots-txt", "--file", "sitemap.xml", site.root(), "https://example.org"},
        -1, full.fds[1]);
    close(full.fds[1]);
    full.fds[1] = -1;  // the program's end closes the pipe
    for (int tries = 0; tries < 3000 && !BlockedWritingTo(started.pid(), 2); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(BlockedWritingTo(started.pid(), 2));
    ASSERT_EQ(kill(started.pid(), SIGTERM), 0);
    ASSERT_EQ(fcntl(full.fds[0], F_SETFL, 0), 0);  // read on until the program ends
    const std::string err = ReadToEnd(full.fds[0]);
    const Finished finished = started.Wait();

    EXPECT_EQ(finished.status, 0);
    // After the filler: the cut warning (whole or not at all), then the line.
    const std::size_t after_filler = std::min(err.find_first_not_of('f'), err.size());
    EXPECT_THAT(err.substr(after_filler),
                EndsWith("Предупреждение: остановка запрошена, когда файл списка уже был "
                         "записан: он новый и полный.\n"));
    EXPECT_THAT(finished.out, IsEmpty());
    EXPECT_EQ(site.ReadFile("robots.txt"),
              "User-agent: *\nSitemap: https://example.org/sitemap.xml\n");
    const std::optional<std::string> list = site.ReadFile("sitemap.xml");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("<loc>https://example.org/a.htm</loc>"));
    EXPECT_THAT(*list, ::testing::HasSubstr("<loc>https://example.org/future.htm</loc>"));
}

// Outside a run there is nothing to clean up: the signal ends the program as it would without
// handlers, also when it waits on a full pipe.
TEST(VelmoraListBinary, TerminationOutsideARunEndsTheProgramAtOnce) {
    const std::optional<Finished> finished = TerminatedWhileBlockedOnAFullPipe({"--help"});
    ASSERT_TRUE(finished) << "still running 2 s after SIGTERM";
    EXPECT_EQ(finished->status, -1);  // ended by the signal: a shell shows 143
}

TEST(VelmoraListBinary, FileSizeLimitGivesAMessageAndKeepsTheOldList) {
    const velmora::testing::TempTree site;
    for (int i = 0; i < 200; ++i) site.WriteFile("page" + std::to_string(i + 1) + ".htm");
    site.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    const std::vector<std::string> names_before = site.Names();
    Finished finished;
    {
        // Inherited by the program; it starts with SIGXFSZ's default action (the end).
        const velmora::testing::ScopedFileSizeLimit limit(2048);
        finished = RunVelmoraList({site.root(), "https://example.org"});
    }
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, "Ошибка: не удалось записать файл «" + site.Path("sitemap.txt") +
                                "»: " + std::generic_category().message(EFBIG) + ".\n");
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_EQ(site.Names(), names_before);
}

TEST(VelmoraListBinary, ListOnStandardOutputGoesThroughAPipe) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    site.WriteFile("docs/a.htm");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const Finished finished =
        RunVelmoraList({"--sort", "--file", "-", site.root(), "https://example.org"}, pipe_fds[1]);
    close(pipe_fds[1]);
    const std::string piped = ReadToEnd(pipe_fds[0]);
    close(pipe_fds[0]);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(piped, std::string("https://example.org/docs/a.htm") + kEol +
                         "https://example.org/index.htm" + kEol);
    EXPECT_EQ(finished.err, "...\nПапка «" + site.root() + "», обработано файлов: 2.\n");
    EXPECT_FALSE(site.Exists("sitemap.txt"));
}

// The status follows the list file: log lines lost on the way change nothing about it.
TEST(VelmoraListBinary, StandardOutputThatCannotTakeTheLogIsReportedAndTheListStillCounts) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        int out_fd;
        std::string reason;
    } rows[] = {{full, "No space left on device"}, {kClosed, "Bad file descriptor"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        const velmora::testing::TempTree site;
        site.WriteFile("index.htm");
        site.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
        const Finished finished = RunVelmoraList({site.root(), "https://example.org"}, row.out_fd);
        EXPECT_EQ(finished.status, 0);
        EXPECT_EQ(finished.err,
                  "Предупреждение: не удалось вывести сообщения в стандартный вывод: " +
                      row.reason + ".\n");
        EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/index.htm\r\n");
    }
    // The list itself on a full standard output: not written, an error.
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    const Finished listed =
        RunVelmoraList({"--file", "-", site.root(), "https://example.org"}, full);
    close(full);
    EXPECT_EQ(listed.status, 1);
    // No result line: the failed write ended the walk.
    EXPECT_EQ(listed.err,
              "...\nОшибка: не удалось записать в стандартный вывод: No space left on "
              "device.\n");
}

// Names are shown, never obeyed: this folder name would retitle the terminal and clear it.
TEST(VelmoraListBinary, ControlCharactersInNamesAreEscaped) {
    const velmora::testing::TempTree home;
    home.WriteFile("x\x1B]0;PWNED\a\x1B[2J/index.htm");
    const Finished finished =
        RunVelmoraList({home.Path("x\x1B]0;PWNED\a\x1B[2J"), "https://example.org"});
    EXPECT_EQ(finished.status, 0);
    const std::string folder = home.root() + "x\\e]0;PWNED\\a\\e[2J/";
    EXPECT_EQ(finished.out, "...\nПапка «" + folder +
                                "», обработано файлов: 1.\nСписок записан в файл «" + folder +
                                "sitemap.txt» (текст).\n");
    EXPECT_EQ(home.ReadFile("x\x1B]0;PWNED\a\x1B[2J/sitemap.txt"),
              "https://example.org/index.htm\r\n");
}

// Runs velmora-list with standard error (and, with `output_too`, standard output) on a
// pseudo-terminal and returns what it showed there.
std::string TerminalOutput(const std::vector<std::string>& args, int& status,
                           bool output_too = false) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::system_error(errno, std::generic_category(), "posix_openpt");
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) throw std::system_error(errno, std::generic_category(), "open pty");
    const Finished finished = RunVelmoraList(args, output_too ? slave : -1, slave);
    close(slave);
    status = finished.status;
    // The program has ended: everything it wrote is waiting; EIO marks the end.
    const std::string shown = ReadToEnd(master);
    close(master);
    return shown;
}

TEST(VelmoraListBinary, ProgressLineOnlyOnATerminal) {
    const velmora::testing::TempTree site;
    for (int i = 1; i <= 30; ++i) site.WriteFile("f" + std::to_string(i) + "/p.htm");
    int status = -1;
    const std::string shown = TerminalOutput({site.root(), "https://example.org"}, status);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(shown, ::testing::HasSubstr("\rПрочитано папок: "));
    EXPECT_THAT(shown, ::testing::EndsWith(" \r"));  // erased at the end

    EXPECT_THAT(TerminalOutput({"-q", site.root(), "https://example.org"}, status), IsEmpty());
    // Standard error in a file: no progress line, only log lines.
    const Finished to_file = RunVelmoraList({site.root(), "https://example.org"});
    EXPECT_THAT(to_file.err, IsEmpty());
    // The list on the same terminal: nothing may cut into its URLs.
    const std::string listed =
        TerminalOutput({"--file", "-", site.root(), "https://example.org"}, status, true);
    EXPECT_EQ(status, 0);
    EXPECT_THAT(listed, ::testing::HasSubstr("https://example.org/f1/p.htm"));
    EXPECT_THAT(listed, ::testing::Not(::testing::HasSubstr("Прочитано папок")));
}

#if defined(VELMORA_TEST_PROFILES)
TEST(VelmoraListBinary, RunsAProfileSavedThroughTheWindowsStore) {
    const velmora::testing::TempTree home;
    home.WriteFile("site/index.htm");
    home.WriteFile("site/docs/a.htm");
    {
        QSettingsStore store(QString::fromStdString(home.Path("config/Kestrune/Velmora.ini")));
        SaveProfileAsTheWindowDoes(store, home.Path("site"));
    }
    const std::string settings = home.ReadFile("config/Kestrune/Velmora.ini").value();
    const std::string config_home = "XDG_CONFIG_HOME=" + home.Path("config");
    const std::string home_dir = "HOME=" + home.root();
    std::vector<char*> environment = {const_cast<char*>(config_home.c_str()),
                                      const_cast<char*>(home_dir.c_str()), nullptr};
    const std::string name = velmora::ProfileNameFromFolder(home.Path("site"));

    const Finished listed = RunVelmoraList({"--list-profiles"}, -1, -1, environment.data());
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, name + "\t" + home.Path("site") + "\thttps://example.org\n");

    const Finished run =
        RunVelmoraList({"--profile=" + name, "--sort"}, -1, -1, environment.data());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(home.ReadFile("site/pages.txt"),
              "https://example.org/docs/a.htm\r\nhttps://example.org/index.htm\r\n");
    // Only read: the window's file is byte for byte as it was.
    EXPECT_EQ(home.ReadFile("config/Kestrune/Velmora.ini"), settings);
}

// Settings that cannot be read end the profile commands at once with an error naming the
// file; a FIFO in their place is never opened (opening it would wait for a writer).
TEST(VelmoraListBinary, UnreadableSettingsAreAnErrorNotAWait) {
    const struct {
        const char* what;
        std::string reason;
    } rows[] = {{"fifo", "на его месте не обычный файл (канал, сокет или устройство)"},
                {"file-as-folder", std::generic_category().message(ENOTDIR)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const velmora::testing::TempTree home;
        if (std::string(row.what) == "fifo") {
            home.MakeDir("config/Kestrune");
            ASSERT_EQ(mkfifo(home.Path("config/Kestrune/Velmora.ini").c_str(), 0600), 0);
        } else {
            home.WriteFile("config/Kestrune");
        }
        const std::string config_home = "XDG_CONFIG_HOME=" + home.Path("config");
        const std::string home_dir = "HOME=" + home.root();
        std::vector<char*> environment = {const_cast<char*>(config_home.c_str()),
                                          const_cast<char*>(home_dir.c_str()), nullptr};
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--list-profiles"}, {"--profile", "shop"}}) {
            const std::optional<Finished> finished =
                Started(args, -1, -1, environment.data()).WaitWithin(std::chrono::seconds(5));
            ASSERT_TRUE(finished) << args.front() << " still running after 5 s";
            EXPECT_EQ(finished->status, 1);
            EXPECT_THAT(finished->out, IsEmpty());
            EXPECT_EQ(finished->err, "Ошибка: не удалось прочитать файл настроек «" +
                                         home.Path("config/Kestrune/Velmora.ini") +
                                         "»: " + row.reason + ".\n");
        }
    }
}
#endif
#endif

#if !defined(_WIN32)
// --lastmod git with a git that never answers (a filter that hangs, stood for by a fake git
// first on PATH): SIGTERM ends git, what it started and the run at once, the old list kept.
TEST(VelmoraListBinary, TerminationWhileGitWorksEndsGitAndKeepsTheOldList) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    site.WriteFile("sitemap.xml", kOldXmlList);
    const std::vector<std::string> names_before = site.Names();
    const velmora::testing::TempTree tools;
    const std::string pid_file = tools.Path("filter.pid");
    tools.WriteFile("git", "#!/bin/sh\nsleep 60 &\necho $! >'" + pid_file + "'\nwait\n");
    tools.SetMode("git", 0755);
    const char* const path = std::getenv("PATH");
    const std::string path_entry =
        "PATH=" + tools.root() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).substr(0, 5) != "PATH=") environment.push_back(*variable);
    }
    environment.push_back(const_cast<char*>(path_entry.c_str()));
    environment.push_back(nullptr);

    Started started({"--format", "xml", "--lastmod", "git", site.root(), "https://example.org"}, -1,
                    -1, environment.data());
    for (int tries = 0; tries < 500 && !tools.ReadFile("filter.pid"); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::optional<std::string> filter = tools.ReadFile("filter.pid");
    ASSERT_TRUE(filter) << "git was not asked";
    ASSERT_EQ(kill(started.pid(), SIGTERM), 0);
    const std::optional<Finished> finished = started.WaitWithin(std::chrono::seconds(5));
    ASSERT_TRUE(finished) << "still running 5 s after SIGTERM";
    EXPECT_EQ(finished->status, 143);
    EXPECT_THAT(finished->err, EndsWith("Работа прервана: файл списка не изменён.\n"));
    EXPECT_EQ(site.ReadFile("sitemap.xml"), kOldXmlList);
    EXPECT_EQ(site.Names(), names_before);
    const pid_t sleeper = static_cast<pid_t>(std::stol(*filter));
    bool gone = false;
    for (int tries = 0; tries < 500 && !gone; ++tries) {
        std::ifstream stat_file("/proc/" + std::to_string(sleeper) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(stat_file)),
                               std::istreambuf_iterator<char>());
        gone = (kill(sleeper, 0) != 0 && errno == ESRCH) || stat.find(") Z") != std::string::npos;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "git's filter left running";
}
#endif

}  // namespace
}  // namespace velmora::cli
