#include "version/version_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "pe_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::PeFixturePath;

// A private folder for copies of the fixtures, removed with the test.
class VersionInfoFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("velmora_version_") + info->name() + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const testing::Bytes& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.flush()) << "cannot write " << path;
        return path.string();
    }

    static void SetModificationTime(const std::string& path, const BuildDateTime& local) {
        std::tm tm{};
        tm.tm_year = local.year - 1900;
        tm.tm_mon = local.month - 1;
        tm.tm_mday = local.day;
        tm.tm_hour = local.hour;
        tm.tm_min = local.minute;
        tm.tm_sec = local.second;
        tm.tm_isdst = -1;
        const auto system_time = std::chrono::system_clock::from_time_t(std::mktime(&tm));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(system_time));
    }

    fs::path dir_;
};

TEST(FileVersionText, ReadsFixedFileVersionOfPeFiles) {
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("version32.exe")).text, "3.5.00200017");
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("version64.exe")).text, "3.5.00200017");
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("zero_stamp.exe")).text, "12.1.00000003");
}

TEST(FileVersionText, GivesDefaultForFilesWithoutVersion) {
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("no_version.exe")).text, "0.0.0000000");
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("make_fixtures.sh")).text, "0.0.0000000");
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("missing.exe")).text, "0.0.0000000");
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_PE_FIXTURES).text, "0.0.0000000");  // a folder
}

TEST(BuildDate, DecodesResourceDirectoryStamp) {
    const BuildDateTime expected{2020, 1, 7, 14, 3, 10};
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("version32.exe")).build_date, expected);
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("version64.exe")).build_date, expected);
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("no_version.exe")).build_date, expected);
}

TEST_F(VersionInfoFiles, ZeroOrInvalidStampGivesModificationTime) {
    testing::Bytes unix_time_stamp = testing::LoadPeFixture("version64.exe");
    // A Unix time where a DOS date-time belongs: its date half has month 0.
    testing::WriteU32(unix_time_stamp, testing::LayoutOf(unix_time_stamp).rsrc_raw + 4, 0x5E1486BE);
    const std::string files[] = {Write("zero.exe", testing::LoadPeFixture("zero_stamp.exe")),
                                 Write("unix.exe", unix_time_stamp)};
    const BuildDateTime modified{2021, 3, 4, 5, 6, 8};
    for (const std::string& file : files) {
        SetModificationTime(file, modified);
        EXPECT_EQ(ReadFileVersionInfo(file).build_date, modified) << file;
    }
}

TEST(BuildDate, GivesNothingForMissingFile) {
    EXPECT_EQ(ReadFileVersionInfo(PeFixturePath("missing.exe")).build_date, std::nullopt);
}

TEST(MakeVersionLine, WritesVersionAndBuildDate) {
    EXPECT_EQ(MakeVersionLine("Версия ", PeFixturePath("version32.exe")),
              "Версия 3.5.00200017 от 07.01.2020");
    EXPECT_EQ(MakeVersionLine("Версия ", PeFixturePath("version64.exe")),
              "Версия 3.5.00200017 от 07.01.2020");
}

TEST(MakeVersionLine, GivesPrefixAloneWithoutVersion) {
    EXPECT_EQ(MakeVersionLine("Версия ", PeFixturePath("no_version.exe")), "Версия ");
    EXPECT_EQ(MakeVersionLine("Версия ", PeFixturePath("missing.exe")), "Версия ");
}

TEST_F(VersionInfoFiles, ZeroStampLineShowsModificationDate) {
    const std::string copy = Write("zero.exe", testing::LoadPeFixture("zero_stamp.exe"));
    SetModificationTime(copy, {2022, 8, 9, 10, 11, 12});
    EXPECT_EQ(MakeVersionLine("Версия ", copy), "Версия 12.1.00000003 от 09.08.2022");
}

}  // namespace
}  // namespace velmora
