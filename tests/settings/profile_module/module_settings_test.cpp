#include "settings/profile_module/module_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_tree.h"

#if defined(VELMORA_TEST_PROFILE_MODULE)
#include <QString>

#include "settings/profile_layout.h"
#include "settings/qsettings/qsettings_store.h"
#include "settings/saved_profiles.h"
#endif

namespace velmora {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::TempTree;

constexpr char kModuleName[] = "libvelmora-profiles.so";

// A module velmora-list cannot use: the store says why, names the window's package, holds
// nothing and refuses to write.
struct UnusableCase {
    const char* what;
    // The places to look, made in the tree.
    std::function<std::vector<std::string>(const TempTree&)> places;
    // What the problem must say besides the window's package.
    std::function<std::string(const TempTree&)> reason;
};

TEST(ModuleSettings, AnUnusableModuleIsAProblemNamingTheWindowsPackage) {
    const std::vector<UnusableCase> cases = {
        {"missing everywhere: the first place is named",
         [](const TempTree& tree) {
             return std::vector<std::string>{tree.Path("lib/velmora/m.so"), tree.Path("bin/m.so")};
         },
         [](const TempTree& tree) { return "не найден модуль «" + tree.Path("lib/velmora/m.so"); }},
        {"no places at all", [](const TempTree&) { return std::vector<std::string>{}; },
         [](const TempTree&) { return std::string("не найден модуль"); }},
        {"not a module",
         [](const TempTree& tree) {
             tree.WriteFile(kModuleName, "not a shared object");
             return std::vector<std::string>{tree.Path(kModuleName)};
         },
         [](const TempTree& tree) { return "не загружается: " + tree.Path(kModuleName); }},
        {"a folder where the module should be",
         [](const TempTree& tree) {
             tree.MakeDir(kModuleName);
             return std::vector<std::string>{tree.Path(kModuleName)};
         },
         [](const TempTree&) { return std::string("не загружается: "); }},
        {"another interface version",
         [](const TempTree&) { return std::vector<std::string>{VELMORA_TEST_NEWER_MODULE}; },
         [](const TempTree&) {
             return std::string("модуль «" VELMORA_TEST_NEWER_MODULE "» другой версии");
         }},
        {"functions missing",
         [](const TempTree&) { return std::vector<std::string>{VELMORA_TEST_HOLLOW_MODULE}; },
         [](const TempTree&) {
             return std::string("в модуле «" VELMORA_TEST_HOLLOW_MODULE "» не все функции");
         }},
    };
    for (const UnusableCase& row : cases) {
        SCOPED_TRACE(row.what);
        const TempTree tree;
        const std::unique_ptr<SettingsStore> store = OpenModuleSettings(row.places(tree));
        EXPECT_THAT(store->ReadProblem(),
                    AllOf(HasSubstr("нужен пакет окна velmora"), HasSubstr(row.reason(tree))));
        EXPECT_THAT(store->ReadSection("MainForm"), IsEmpty());
        EXPECT_THROW(store->ReplaceSection("MainForm", {{"a", 1LL}}), std::runtime_error);
        EXPECT_THROW(store->DeleteSection("MainForm"), std::runtime_error);
    }
}

#if defined(VELMORA_TEST_PROFILE_MODULE)
// The profile module built with the window, reading an INI file that the window's own store
// wrote.
class ModuleSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettingsStore window = WindowStore();
        window.ReplaceSection(std::string(kMainFormSection),
                              {{kProfileItemsName, std::vector<std::string>{"shop", "Блог"}},
                               {kProfileIndexName, 1LL},
                               {"<P>.Left", -20LL}});
        window.ReplaceSection(ProfileSection("shop"), {{kPathName, tree_.Path("site")},
                                                       {kExtName, "htm|html"},
                                                       {kSiteName, "https://shop.example.org"},
                                                       {kFileName, "map.txt"}});
        window.ReplaceSection(ProfileSection("Блог"), {{kPathName, "/srv/блог\tс табуляцией"},
                                                       {kSiteName, "https://blog.example.org"}});
    }

    std::string SettingsFile() const { return tree_.Path("config/Kestrune/Velmora.ini"); }
    QSettingsStore WindowStore() const {
        return QSettingsStore(QString::fromStdString(SettingsFile()));
    }
    std::unique_ptr<SettingsStore> ModuleStore() const {
        return OpenModuleSettings({VELMORA_TEST_PROFILE_MODULE}, SettingsFile());
    }

    TempTree tree_;
};

TEST_F(ModuleSettingsTest, ReadsEachSectionAsTheWindowsStoreReadsIt) {
    const std::unique_ptr<SettingsStore> store = ModuleStore();
    EXPECT_THAT(store->ReadProblem(), IsEmpty());
    QSettingsStore window = WindowStore();
    for (const std::string& section :
         {std::string(kMainFormSection), ProfileSection("shop"), ProfileSection("Блог"),
          std::string(kPartSection), ProfileSection("missing")}) {
        EXPECT_EQ(store->ReadSection(section), window.ReadSection(section)) << section;
    }
    EXPECT_THAT(store->ReadSection(std::string(kMainFormSection)), ::testing::SizeIs(3));
}

TEST_F(ModuleSettingsTest, GivesTheSavedProfilesTheWindowKeeps) {
    QSettingsStore window = WindowStore();
    const std::vector<SavedProfile> expected = ReadSavedProfiles(window);
    const std::vector<SavedProfile> profiles = ReadSavedProfiles(*ModuleStore());
    ASSERT_EQ(profiles.size(), expected.size());
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(profiles[i].name, expected[i].name);
        EXPECT_EQ(profiles[i].fields.folder, expected[i].fields.folder);
        EXPECT_EQ(profiles[i].fields.extension, expected[i].fields.extension);
        EXPECT_EQ(profiles[i].fields.site_url, expected[i].fields.site_url);
        EXPECT_EQ(profiles[i].fields.file_name, expected[i].fields.file_name);
    }
}

TEST_F(ModuleSettingsTest, UsesTheFirstPlaceThatHoldsTheModule) {
    const std::unique_ptr<SettingsStore> store =
        OpenModuleSettings({tree_.Path("none/" + std::string(kModuleName)),
                            VELMORA_TEST_PROFILE_MODULE, tree_.Path(kModuleName)},
                           SettingsFile());
    EXPECT_THAT(store->ReadProblem(), IsEmpty());
    EXPECT_EQ(store->ReadSection(ProfileSection("shop")),
              WindowStore().ReadSection(ProfileSection("shop")));
}

// The module reports the store's own reason; a file not there yet is no problem.
TEST_F(ModuleSettingsTest, SaysWhyTheFileCannotBeRead) {
    const TempTree other;
    other.MakeDir("folder.ini");
    for (const std::string& file : {other.Path("folder.ini"), other.Path("not-yet.ini")}) {
        const std::string expected = QSettingsStore(QString::fromStdString(file)).ReadProblem();
        EXPECT_EQ(OpenModuleSettings({VELMORA_TEST_PROFILE_MODULE}, file)->ReadProblem(), expected)
            << file;
    }
    EXPECT_THAT(
        OpenModuleSettings({VELMORA_TEST_PROFILE_MODULE}, other.Path("folder.ini"))->ReadProblem(),
        HasSubstr(other.Path("folder.ini")));
}

TEST_F(ModuleSettingsTest, NeverWritesTheWindowsSettings) {
    const std::string before = tree_.ReadFile("config/Kestrune/Velmora.ini").value();
    const std::unique_ptr<SettingsStore> store = ModuleStore();
    EXPECT_THROW(store->ReplaceSection(ProfileSection("shop"), {}), std::runtime_error);
    EXPECT_THROW(store->DeleteSection(ProfileSection("shop")), std::runtime_error);
    EXPECT_EQ(tree_.ReadFile("config/Kestrune/Velmora.ini"), before);
}

// In a build folder the module is built beside velmora-list, where it looks second.
TEST(ProfileModulePlaces, InABuildFolderTheModuleIsBesideTheProgram) {
    const std::filesystem::path module(VELMORA_TEST_PROFILE_MODULE);
    const std::vector<std::string> places =
        ProfileModulePlaces((module.parent_path() / "velmora-list").string());
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1], module.string());
    EXPECT_NE(places[0], places[1]);
}
#endif

}  // namespace
}  // namespace velmora
