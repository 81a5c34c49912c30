#include "app/main_fm_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

DesignRect Arranged(const char* name, int width, int height, int dpi = kDesignDpi) {
    const ControlDesign* control = FindControlDesign(name);
    if (control == nullptr) ADD_FAILURE() << "no control " << name;
    return control ? ArrangeControl(*control, width, height, dpi) : DesignRect{};
}

TEST(MainFmDesign, DesignSizeGivesEveryControlItsDesignPlace) {
    for (const ControlDesign& control : kMainFmControls) {
        EXPECT_EQ(ArrangeControl(control, kDesignClientWidth, kDesignClientHeight), control.rect)
            << control.name;
    }
}

TEST(MainFmDesign, ControlsFollowTheirAnchorsWhenTheWindowGrowsOrShrinks) {
    struct Case {
        const char* name;
        int width, height;
        DesignRect expected;
    };
    const Case cases[] = {
        {"cbPart", 733, 635, {91, 1, 580, 22}},
        {"edPath", 733, 635, {109, 38, 562, 22}},
        {"edSite", 733, 635, {109, 66, 497, 22}},
        {"blEdit", 733, 635, {0, 31, 733, 9}},
        {"btSave", 733, 635, {677, 0, 25, 25}},
        {"btDelete", 733, 635, {708, 0, 25, 25}},
        {"edExt", 733, 635, {677, 38, 56, 22}},
        {"edFile", 733, 635, {612, 66, 121, 22}},
        {"btRun", 733, 635, {0, 0, 85, 25}},
        {"Label2", 733, 635, {0, 69, 103, 14}},
        {"pnTop", 733, 635, {0, 0, 733, 97}},
        {"lbResult", 733, 635, {2, 99, 729, 534}},
        // Smaller than the design: widths and heights stop at 0, right-anchored ones move left.
        {"cbPart", 100, 50, {91, 1, 0, 22}},
        {"btDelete", 100, 50, {75, 0, 25, 25}},
        {"lbResult", 100, 50, {2, 99, 96, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Arranged(c.name, c.width, c.height), c.expected)
            << c.name << " at " << c.width << " x " << c.height;
    }
}

TEST(MainFmDesign, HigherDpiScalesPlacesAndAnchorsTogether) {
    // 150 %: the design client area is 950 x 878 (633 * 1.5 and 585 * 1.5, rounded up).
    EXPECT_EQ(Arranged("btSave", 950, 878, 144), (DesignRect{866, 0, 38, 38}));
    EXPECT_EQ(Arranged("btSave", 1050, 878, 144), (DesignRect{966, 0, 38, 38}));
    EXPECT_EQ(Arranged("edPath", 1050, 878, 144), (DesignRect{164, 57, 793, 33}));
    EXPECT_EQ(Arranged("lbResult", 950, 878, 144), (DesignRect{3, 149, 944, 726}));
    EXPECT_EQ(ScaleToDpi(kDesignFontHeight, 144), -18);
    EXPECT_EQ(ScaleToDpi(kDesignFontHeight, 120), -15);
}

TEST(MainFmDesign, TabKeyVisitsEveryInputControlOnce) {
    std::vector<std::string> round(9);
    for (const ControlDesign& control : kMainFmControls) {
        if (control.focus_order < 0) continue;
        ASSERT_LT(control.focus_order, 9) << control.name;
        EXPECT_TRUE(round[static_cast<std::size_t>(control.focus_order)].empty()) << control.name;
        round[static_cast<std::size_t>(control.focus_order)] = control.name;
    }
    EXPECT_EQ(round, (std::vector<std::string>{"btRun", "cbPart", "btSave", "btDelete", "edPath",
                                               "edExt", "edSite", "edFile", "lbResult"}));
}

}  // namespace
}  // namespace velmora
