// velmora-list as the two packages install it: alone, or with the window's profile module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "support/temp_tree.h"

#if defined(VELMORA_TEST_PROFILE_MODULE)
#include <QString>

#include "settings/profile_layout.h"
#include "settings/qsettings/qsettings_store.h"
#endif

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::TempTree;

// XDG_CONFIG_HOME set for the programs this test starts, as it was afterwards.
class ScopedConfigHome {
  public:
    explicit ScopedConfigHome(const std::string& folder) {
        if (const char* old = getenv(kName)) old_ = old;
        setenv(kName, folder.c_str(), 1);
    }
    ~ScopedConfigHome() {
        if (old_) {
            setenv(kName, old_->c_str(), 1);
        } else {
            unsetenv(kName);
        }
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  private:
    static constexpr char kName[] = "XDG_CONFIG_HOME";
    std::optional<std::string> old_;
};

// The built velmora-list copied into `tree`'s bin/ (and the module beside it, when asked), as
// an install of velmora-list's package alone (or of both) would place them.
std::string InstallCopy(const TempTree& tree, const char* module = nullptr) {
    tree.MakeDir("bin");
    namespace fs = std::filesystem;
    const fs::path program = fs::path(tree.Path("bin")) / "velmora-list";
    fs::copy_file(VELMORA_LIST_PATH, program);
    if (module != nullptr) {
        fs::copy_file(module, fs::path(tree.Path("bin")) / fs::path(module).filename());
    }
    return program.string();
}

platform::ProgramOutput RunCopy(const std::string& program, const std::vector<std::string>& args) {
    std::string error;
    const std::optional<platform::ProgramOutput> output =
        platform::RunProgram(program, args, error);
    if (!output) throw std::runtime_error(program + ": " + error);
    return *output;
}

// Without the window's package velmora-list still makes lists; saved profiles need the window's
// package, and the profile commands say so in one error line.
TEST(VelmoraListModule, AloneItSaysTheWindowsPackageIsNeededForProfiles) {
    const TempTree tree;
    const std::string program = InstallCopy(tree);
    tree.WriteFile("site/index.htm");
    const platform::ProgramOutput run =
        RunCopy(program, {tree.Path("site"), "https://example.org"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(tree.ReadFile("site/sitemap.txt"), "https://example.org/index.htm\r\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list-profiles"},
          {"--profile", "shop"},
          {"--profile", "shop", tree.Path("site"), "https://example.org"}}) {
        SCOPED_TRACE(args.front());
        const platform::ProgramOutput refused = RunCopy(program, args);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_THAT(refused.out, IsEmpty());
        EXPECT_THAT(refused.err, StartsWith("Ошибка: для сохранённых профилей нужен пакет окна "
                                            "velmora той же версии: не найден модуль «" +
                                            tree.root()));
        EXPECT_THAT(refused.err, ::testing::EndsWith("libvelmora-profiles.so».\n"));
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    }
}

#if defined(VELMORA_TEST_PROFILE_MODULE)
// With the module beside it, velmora-list reads the profiles from the INI file the window's
// store wrote in the user's configuration folder.
TEST(VelmoraListModule, WithTheModuleItRunsTheWindowsProfiles) {
    const TempTree tree;
    const std::string program = InstallCopy(tree, VELMORA_TEST_PROFILE_MODULE);
    tree.WriteFile("site/index.htm");
    tree.WriteFile("site/docs/a.htm");
    QSettingsStore window(QString::fromStdString(tree.Path("config/Kestrune/Velmora.ini")));
    window.ReplaceSection(std::string(kMainFormSection),
                          {{kProfileItemsName, std::vector<std::string>{"Магазин", "blog"}}});
    window.ReplaceSection(ProfileSection("Магазин"), {{kPathName, tree.Path("site")},
                                                      {kSiteName, "https://shop.example.org"},
                                                      {kFileName, "pages.txt"}});
    const ScopedConfigHome config_home(tree.Path("config"));

    const platform::ProgramOutput listed = RunCopy(program, {"--list-profiles"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "Магазин\t" + tree.Path("site") + "\thttps://shop.example.org\nblog\t\t\n");

    const platform::ProgramOutput run = RunCopy(program, {"--profile", "магазин", "--sort", "-q"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(tree.ReadFile("site/pages.txt"),
              "https://shop.example.org/docs/a.htm\r\nhttps://shop.example.org/index.htm\r\n");

    const platform::ProgramOutput unknown = RunCopy(program, {"--profile", "нет"});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_THAT(unknown.err, HasSubstr("Магазин, blog"));
}

// A damaged settings file is no "no profiles": both commands name it and say why, with the
// status of an error, and leave it as it is.
TEST(VelmoraListModule, ADamagedSettingsFileIsAnErrorNamingIt) {
    const TempTree tree;
    const std::string program = InstallCopy(tree, VELMORA_TEST_PROFILE_MODULE);
    const std::string damaged = "[MainForm\npnTop.cbPart.%3CP%3E.Items=shop\n";
    tree.WriteFile("config/Kestrune/Velmora.ini", damaged);
    const ScopedConfigHome config_home(tree.Path("config"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list-profiles"}, {"--profile", "shop"}}) {
        SCOPED_TRACE(args.front());
        const platform::ProgramOutput refused = RunCopy(program, args);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_THAT(refused.out, IsEmpty());
        EXPECT_EQ(refused.err, "Ошибка: не удалось прочитать файл настроек «" +
                                   tree.Path("config/Kestrune/Velmora.ini") +
                                   "»: файл повреждён: в нём есть строки не в формате INI.\n");
    }
    EXPECT_EQ(tree.ReadFile("config/Kestrune/Velmora.ini"), damaged);
}
#endif

}  // namespace
}  // namespace velmora
