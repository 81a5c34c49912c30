// Runs the built velmora-list program itself, as a user or a script would.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#if defined(VELMORA_TEST_PROFILES)
#include "app/main_form_logic.h"
#include "app/support/fake_main_view.h"
#include "core/profile_name.h"
#include "qt/qsettings_store.h"
#endif
#include "support/temp_tree.h"

extern char** environ;

namespace velmora::cli {
namespace {

using ::testing::IsEmpty;
using ::testing::MatchesRegex;

struct Finished {
    int status = -1;  // exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Starts velmora-list with `args`, no standard input, standard error into a scratch file and
// standard output into a scratch file or, when `out_fd` is given, that descriptor.
Finished RunVelmoraList(const std::vector<std::string>& args, int out_fd = -1, int err_fd = -1,
                        char** environment = environ) {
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
    if (err_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT, 0600);
    }

    std::vector<std::string> argv_text = {VELMORA_LIST_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, VELMORA_LIST_PATH, &actions, nullptr, argv.data(), environment);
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

TEST(VelmoraListBinary, WritesTheListFileAndPrintsTheResultLine) {
    const velmora::testing::TempTree site;
    site.WriteFile("docs/a.htm", "<html>");
    site.WriteFile("docs/a.html");
    site.WriteFile(".git/x.htm");
    site.WriteFile("page100.htm");

    const Finished finished = RunVelmoraList({site.root(), "https://example.org"});

    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.out, "...\nПапка «" + site.root() + "», обработано файлов: 1.\n");
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/docs/a.htm\r\n");
}

TEST(VelmoraListBinary, RefusedInputExitsOneWithTheErrorLine) {
    const Finished finished = RunVelmoraList({"--ext", "", "/", "https://example.org"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_THAT(finished.out, IsEmpty());
    EXPECT_EQ(finished.err, "Ошибка: не указано расширение страниц.\n");
}

TEST(VelmoraListBinary, VersionPrintsOneVersionLine) {
    const Finished finished = RunVelmoraList({"--version"});
    EXPECT_EQ(finished.status, 0);
    EXPECT_THAT(
        finished.out,
        MatchesRegex("Версия [0-9]+\\.[0-9]+\\.[0-9]{8} от [0-9]{2}\\.[0-9]{2}\\.[0-9]{4}\n"));
    EXPECT_THAT(finished.err, IsEmpty());
}

TEST(VelmoraListBinary, ClosedPipeOnStandardOutputEndsQuietly) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);  // nobody will read: every write fails with a broken pipe

    const Finished finished = RunVelmoraList({site.root(), "https://example.org"}, pipe_fds[1]);
    close(pipe_fds[1]);

    EXPECT_EQ(finished.status, 0);  // not killed by SIGPIPE, and the list is complete
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/index.htm\r\n");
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
    std::string piped;
    char chunk[4096];
    for (ssize_t got = 0; (got = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) {
        piped.append(chunk, static_cast<std::size_t>(got));
    }
    close(pipe_fds[0]);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(piped, "https://example.org/docs/a.htm\r\nhttps://example.org/index.htm\r\n");
    EXPECT_EQ(finished.err, "...\nПапка «" + site.root() + "», обработано файлов: 2.\n");
    EXPECT_FALSE(site.Exists("sitemap.txt"));
}

TEST(VelmoraListBinary, FullStandardOutputIsAnErrorWithTheSystemsReason) {
    const velmora::testing::TempTree site;
    site.WriteFile("index.htm");
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const Finished finished = RunVelmoraList({site.root(), "https://example.org"}, full);
    close(full);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err,
              "velmora-list: не удалось записать в стандартный вывод: No space left on device\n");
}

// Runs velmora-list with standard error on a pseudo-terminal and returns what it showed there.
std::string TerminalOutput(const std::vector<std::string>& args, int& status) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::system_error(errno, std::generic_category(), "posix_openpt");
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) throw std::system_error(errno, std::generic_category(), "open pty");
    const Finished finished = RunVelmoraList(args, -1, slave);
    close(slave);
    status = finished.status;
    std::string shown;
    char chunk[4096];
    // The program has ended: everything it wrote is waiting; EIO marks the end.
    for (ssize_t got = 0; (got = read(master, chunk, sizeof chunk)) > 0;) {
        shown.append(chunk, static_cast<std::size_t>(got));
    }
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
}

#if defined(VELMORA_TEST_PROFILES)
TEST(VelmoraListBinary, RunsAProfileSavedThroughTheWindowsStore) {
    const velmora::testing::TempTree home;
    home.WriteFile("site/index.htm");
    home.WriteFile("site/docs/a.htm");
    {
        // The window saves a profile: fields typed, Save pressed, window closed.
        QSettingsStore store(QString::fromStdString(home.Path("config/Kestrune/Velmora.ini")));
        velmora::testing::FakeMainView view;
        MainFormLogic logic(view, store);
        logic.FormShow();
        view.SetFieldText(Field::kPath, home.Path("site"));
        view.SetFieldText(Field::kSite, "https://example.org");
        view.SetFieldText(Field::kFile, "pages.txt");
        logic.btSaveClick();
        logic.FormClose();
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
#endif

}  // namespace
}  // namespace velmora::cli
