// Each list option chosen in the window and stored with its profile gives the list velmora-list
// gives for that profile and for the option's own flag: the window's store (the INI file on
// Linux, the registry on Windows), read by the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/profile_name.h"
#include "app/support/fake_main_view.h"
#include "platform/child_process.h"
#include "support/temp_tree.h"
#if defined(_WIN32)
#include <windows.h>

#include "settings/registry/registry_store.h"
#else
#include "settings/qsettings/qsettings_store.h"
#endif

namespace velmora {
namespace {

using velmora::testing::FakeMainView;
using velmora::testing::TempTree;

constexpr char kSiteUrl[] = "https://example.org";
constexpr char kListName[] = "pages.txt";

// The pages, each listed differently by some option; fixed times, so lastmod is the same in
// every run.
void WriteSite(const TempTree& home) {
    const char* const pages[][2] = {
        {"site/index.htm",
         "<html><head><meta property=\"article:modified_time\" "
         "content=\"2020-01-02T03:04:05Z\"></head>"},
        {"site/docs/index.htm", "<html>"},
        {"site/docs/about.htm", "<html>"},
        {"site/page100.htm", "<html>"},
        {"site/hidden.htm", "<html><head><meta name=\"robots\" content=\"noindex\"></head>"},
        {"site/Страница.htm", "<html>"},
    };
    for (const auto& page : pages) {
        home.WriteFile(page[0], page[1]);
        home.SetModificationTime(page[0], 1600000000);
    }
}

// The files a run added to the site folder, by name, removed once read: the next run finds
// the folder as the first did.
std::map<std::string, std::string> TakeOutputs(const TempTree& home,
                                               const std::vector<std::string>& pages) {
    std::map<std::string, std::string> outputs;
    for (const std::string& name : home.Names("site")) {
        if (std::find(pages.begin(), pages.end(), name) != pages.end()) continue;
        outputs[name] = home.ReadFile("site/" + name).value_or("(unreadable)");
        std::filesystem::remove(std::filesystem::u8path(home.Path("site/" + name)));
    }
    return outputs;
}

// velmora-list run to its end; its standard error goes into the test's failure message.
void RunVelmoraList(const std::vector<std::string>& args) {
    std::string error;
    const std::optional<platform::ProgramOutput> output =
        platform::RunProgram(VELMORA_LIST_PATH, args, error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->exit_code, 0) << output->err;
}

struct OptionRow {
    const char* what;
    std::function<void(ProfileOptions&)> choose;
    std::vector<std::string> flags;
    // The folder's own order may be the list's already (Windows gives names sorted): the list
    // is checked to be sorted instead of different.
    bool sorts = false;
};

// Whether the list's lines are in byte order.
bool Sorted(const std::string& list) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find("\r\n", start);
        lines.push_back(list.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines.size() > 1 && std::is_sorted(lines.begin(), lines.end());
}

const std::vector<OptionRow>& OptionRows() {
    static const std::vector<OptionRow> rows = {
        {"xml", [](ProfileOptions& o) { o.format = "xml"; }, {"--format", "xml"}},
        {"xml without lastmod",
         [](ProfileOptions& o) {
             o.format = "xml";
             o.lastmod = "none";
         },
         {"--format", "xml", "--lastmod", "none"}},
        {"xml with the page's dates",
         [](ProfileOptions& o) {
             o.format = "xml";
             o.lastmod = "page,mtime";
         },
         {"--format", "xml", "--lastmod", "page,mtime"}},
        {"no exclusions", [](ProfileOptions& o) { o.exclusions = ""; }, {"--exclude="}},
        {"own exclusions",
         [](ProfileOptions& o) { o.exclusions = "|docs|"; },
         {"--exclude", "|docs|"}},
        {"index page",
         [](ProfileOptions& o) { o.index_name = "index.htm"; },
         {"--index", "index.htm"}},
        {"indexable", [](ProfileOptions& o) { o.indexable = true; }, {"--indexable"}},
        {"clean URLs", [](ProfileOptions& o) { o.clean_urls = true; }, {"--clean-urls"}},
        {"clean URLs with the slash",
         [](ProfileOptions& o) {
             o.clean_urls = true;
             o.slash = true;
         },
         {"--clean-urls", "--slash"}},
        {"robots.txt", [](ProfileOptions& o) { o.robots_txt = true; }, {"--robots-txt"}},
        {"split", [](ProfileOptions& o) { o.split = true; }, {"--split"}},
        {"sort", [](ProfileOptions& o) { o.sort = true; }, {"--sort"}, true},
        {"ascii", [](ProfileOptions& o) { o.ascii = true; }, {"--ascii"}},
    };
    return rows;
}

// The window over `store`: a profile of the site saved, `options` chosen (none: the dialog is
// not opened), «Создать» pressed, the window closed. Returns the profile's name.
std::string RunInTheWindow(SettingsStore& store, const TempTree& home,
                           const std::optional<ProfileOptions>& options) {
    FakeMainView view;
    MainFormLogic logic(view, store);
    logic.FormShow();
    view.SetFieldText(Field::kPath, home.Path("site"));
    view.SetFieldText(Field::kSite, kSiteUrl);
    view.SetFieldText(Field::kFile, kListName);
    logic.btSaveClick();
    if (options) {
        view.options_answers.push_back(*options);
        logic.btOptionsClick();
        EXPECT_EQ(view.options_shown.size(), 1u);
    }
    logic.btRunClick();
    EXPECT_TRUE(view.RunPostedUntil([&logic] { return !logic.Running(); }));
    logic.FormClose();
    for (const LogLine& line : view.log) {
        EXPECT_NE(line.kind, LogKind::kError) << line.text;
    }
    EXPECT_THAT(view.error_reports, ::testing::IsEmpty());
    return ProfileNameFromFolder(home.Path("site"));
}

// The table over the window's store that `open_store` opens.
void CheckEveryOption(const std::function<std::unique_ptr<SettingsStore>()>& open_store,
                      const TempTree& home) {
    WriteSite(home);
    const std::vector<std::string> pages = home.Names("site");
    {
        const std::unique_ptr<SettingsStore> store = open_store();
        RunInTheWindow(*store, home, std::nullopt);
    }
    const std::map<std::string, std::string> defaults = TakeOutputs(home, pages);
    ASSERT_EQ(defaults.count(kListName), 1u);

    for (const OptionRow& row : OptionRows()) {
        SCOPED_TRACE(row.what);
        ProfileOptions options;
        row.choose(options);
        std::string name;
        {
            const std::unique_ptr<SettingsStore> store = open_store();
            name = RunInTheWindow(*store, home, options);
        }
        std::map<std::string, std::string> window = TakeOutputs(home, pages);
        if (row.sorts) {
            EXPECT_TRUE(Sorted(window[kListName])) << window[kListName];
        } else {
            EXPECT_NE(window, defaults) << "the option changes nothing";
        }

        RunVelmoraList({"--profile", name});
        EXPECT_EQ(TakeOutputs(home, pages), window);

        std::vector<std::string> args = {home.Path("site"), kSiteUrl, "--file", kListName};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        RunVelmoraList(args);
        EXPECT_EQ(TakeOutputs(home, pages), window);
    }
}

#if defined(_WIN32)
// The program reads the window's own key: a machine that already has settings there keeps them
// untouched and skips the test.
TEST(ProfileOptionsBinary, EachOptionRunsAlikeFromTheRegistry) {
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
    const TempTree home;
    CheckEveryOption([] { return std::make_unique<win32::RegistryStore>(); }, home);
}
#else
// The window's INI file where velmora-list looks for it: below XDG_CONFIG_HOME.
class IniHome {
  public:
    IniHome() {
        setenv("XDG_CONFIG_HOME", home_.Path("config").c_str(), 1);
        setenv("HOME", home_.root().c_str(), 1);
    }
    const TempTree& home() const { return home_; }
    std::string IniPath() const { return home_.Path("config/Kestrune/Velmora.ini"); }

  private:
    TempTree home_;
};

TEST(ProfileOptionsBinary, EachOptionRunsAlikeFromTheIniFile) {
    const IniHome ini;
    CheckEveryOption(
        [&ini] { return std::make_unique<QSettingsStore>(QString::fromStdString(ini.IniPath())); },
        ini.home());
}

// A settings file as the window wrote it before profiles kept options: the window and
// velmora-list make the list they made then, byte for byte.
TEST(ProfileOptionsBinary, AProfileStoredBeforeOptionsKeepsItsList) {
    const IniHome ini;
    const TempTree& home = ini.home();
    WriteSite(home);
    const std::vector<std::string> pages = home.Names("site");
    home.WriteFile("config/Kestrune/Velmora.ini",
                   "[MainForm]\n"
                   "%3CP%3E.Height=480\n"
                   "%3CP%3E.Left=100\n"
                   "%3CP%3E.Top=100\n"
                   "%3CP%3E.Width=640\n"
                   "%3CP%3E.WindowState=0\n"
                   "%3CP%3E.FrameIncluded=1\n"
                   "pnTop.cbPart.%3CP%3E.ItemIndex=0\n"
                   "pnTop.cbPart.%3CP%3E.Items=old\n"
                   "\n"
                   "[Part]\n"
                   "old\\pnTop.edExt.%3CP%3E.Text=htm\n"
                   "old\\pnTop.edFile.%3CP%3E.Text=pages.txt\n"
                   "old\\pnTop.edPath.%3CP%3E.Text=" +
                       home.Path("site") +
                       "\n"
                       "old\\pnTop.edSite.%3CP%3E.Text=https://example.org\n");
    RunVelmoraList({home.Path("site"), kSiteUrl, "--file", kListName});
    const std::map<std::string, std::string> before = TakeOutputs(home, pages);
    ASSERT_EQ(before.size(), 1u);
    // The default exclusions, the file system's order, text.
    EXPECT_THAT(before.at(kListName), ::testing::Not(::testing::HasSubstr("page100")));

    RunVelmoraList({"--profile", "old"});
    EXPECT_EQ(TakeOutputs(home, pages), before);
    {
        QSettingsStore store(QString::fromStdString(ini.IniPath()));
        FakeMainView view;
        MainFormLogic logic(view, store);
        logic.FormShow();
        ASSERT_EQ(view.PartText(), "old");
        logic.btOptionsClick();
        EXPECT_THAT(view.options_shown, ::testing::ElementsAre(ProfileOptions()));
        logic.btRunClick();
        ASSERT_TRUE(view.RunPostedUntil([&logic] { return !logic.Running(); }));
        logic.FormClose();
    }
    EXPECT_EQ(TakeOutputs(home, pages), before);
    // Saved by this version, with its options: still the same list.
    RunVelmoraList({"--profile", "old"});
    EXPECT_EQ(TakeOutputs(home, pages), before);
}
#endif

}  // namespace
}  // namespace velmora
