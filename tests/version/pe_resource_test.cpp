// The version resource that the build links into Windows programs, read back by the readers
// and by the system's version API.
#include <gtest/gtest.h>

#include <string>

#include "pe_fixture.h"
#include "version/pe_version.h"
#include "version/version_format.h"
#include "version/version_info.h"

namespace velmora {
namespace {

#if defined(_WIN32)
using testing::ProjectVersionText;

// The probe is linked by this build with velmora_add_version_resource.
TEST(VersionResource, BuiltProgramCarriesProjectVersionAndItsLinkStamp) {
    const auto bytes = ReadExecutableFile(VELMORA_NOTE_PROBE);
    ASSERT_TRUE(bytes);
    const auto version = ReadPeFileVersion(bytes->bytes);
    ASSERT_TRUE(version);
    EXPECT_EQ(FormatFileVersion(*version), ProjectVersionText());
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_NOTE_PROBE).text, ProjectVersionText());

    // The post-link step wrote a valid DOS stamp where windres leaves 0.
    const auto stamp = ReadPeResourceStamp(bytes->bytes);
    ASSERT_TRUE(stamp);
    const auto stamp_date = DecodeDosDateTime(*stamp);
    ASSERT_TRUE(stamp_date) << "stamp " << *stamp;
    EXPECT_EQ(ReadFileVersionInfo(VELMORA_NOTE_PROBE).build_date, stamp_date);
    EXPECT_EQ(MakeVersionLine("Версия ", VELMORA_NOTE_PROBE),
              "Версия " + ProjectVersionText() + " от " + FormatBuildDate(*stamp_date));
}
#endif

}  // namespace
}  // namespace velmora
