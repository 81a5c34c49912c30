// Runs the built velmora-list program itself, as a user or a script would.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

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

    EXPECT_EQ(finished.status, 1);  // not killed by SIGPIPE
    EXPECT_THAT(finished.err, IsEmpty());
    EXPECT_EQ(site.ReadFile("sitemap.txt"), "https://example.org/index.htm\r\n");
}

}  // namespace
}  // namespace velmora::cli
