// Where the window comes back: the stored place and size are the frame's, and settings written
// before the size meant the outer one still give the client area they gave then.
#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "app/form_storages.h"
#include "window_fixture.h"

namespace velmora {
namespace {

using testing::Describe;
using testing::WindowTest;

class PlacementTest : public WindowTest {
  protected:
    // A number of the MainForm section as the file has it; none when missing.
    std::optional<long long> StoredNumber(const char* name) const {
        for (const auto& [key, value] : Store().ReadSection("MainForm")) {
            if (key != name) continue;
            if (const auto* number = std::get_if<long long>(&value)) return *number;
            if (const auto* text = std::get_if<std::string>(&value)) return std::stoll(*text);
        }
        return std::nullopt;
    }

    void StorePlace(bool marked) const {
        SettingsSection values = {
            {"<P>.Left", 40LL}, {"<P>.Top", 20LL}, {"<P>.Width", 700LL}, {"<P>.Height", 520LL}};
        if (marked) values.emplace_back(kFrameIncludedName, 1LL);
        Store().ReplaceSection("MainForm", values);
    }
};

TEST_F(PlacementTest, MarkedSettingsGiveTheOuterSizeAndStayAsTheyAre) {
    StorePlace(true);
    auto window = OpenWindow();
    EXPECT_EQ(Describe(window->frameGeometry()), Describe({40, 20, 700, 520}));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredNumber("<P>.Width"), 700);
    EXPECT_EQ(StoredNumber("<P>.Height"), 520);
    EXPECT_EQ(StoredNumber(kFrameIncludedName), 1);
}

TEST_F(PlacementTest, UnmarkedSettingsGiveTheClientSizeTheyGaveBefore) {
    StorePlace(false);
    QSize frame;
    {
        auto window = OpenWindow();
        EXPECT_EQ(window->pos(), QPoint(40, 20));
        EXPECT_EQ(window->size(), QSize(700, 520));
        frame = window->frameGeometry().size() - window->size();
        EXPECT_TRUE(window->close());
    }
    // Saved again as the outer size, with the marker, the window comes back the same.
    EXPECT_EQ(StoredNumber("<P>.Width"), 700 + frame.width());
    EXPECT_EQ(StoredNumber("<P>.Height"), 520 + frame.height());
    EXPECT_EQ(StoredNumber(kFrameIncludedName), 1);
    auto window = OpenWindow();
    EXPECT_EQ(window->pos(), QPoint(40, 20));
    EXPECT_EQ(window->size(), QSize(700, 520));
}

}  // namespace
}  // namespace velmora
