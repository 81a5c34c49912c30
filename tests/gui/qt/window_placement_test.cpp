#include "gui/qt/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr WindowState kNormal = WindowState::kNormal;
constexpr WindowState kMinimized = WindowState::kMinimized;
constexpr WindowState kMaximized = WindowState::kMaximized;

std::string Describe(const WindowBounds& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + " " + std::to_string(b.width) +
           "x" + std::to_string(b.height) + " state " + std::to_string(static_cast<int>(b.state));
}

TEST(FitOnScreens, KeepsTheWindowOnTheNearestScreenAndNeverLargerThanIt) {
    // Two screens side by side, the right one smaller and lower; frame 1, 20, 1, 4.
    const std::vector<QRect> areas = {{0, 0, 1280, 1000}, {1280, 200, 800, 600}};
    const QMargins frame(1, 20, 1, 4);
    const QSize minimum(336, 160);
    struct Case {
        const char* what;
        WindowBounds wanted;
        WindowBounds fitted;
    };
    const std::vector<Case> cases = {
        {"fits as it is", {100, 50, 633, 585, kNormal}, {100, 50, 633, 585, kNormal}},
        {"on the second screen",
         {1300, 250, 600, 400, kMaximized},
         {1300, 250, 600, 400, kMaximized}},
        {"huge", {100, 100, 40000, 40000, kNormal}, {0, 0, 1278, 976, kNormal}},
        {"largest int",
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX, kNormal},
         {1280, 200, 798, 576, kNormal}},
        {"smallest int",
         {INT_MIN, INT_MIN, INT_MIN, INT_MIN, kMinimized},
         {0, 0, 336, 160, kMinimized}},
        {"off the right edge", {5000, 300, 640, 480, kNormal}, {1438, 296, 640, 480, kNormal}},
        {"below the left screen", {200, 3000, 640, 480, kNormal}, {200, 496, 640, 480, kNormal}},
        {"above and left", {-900, -700, 640, 480, kNormal}, {0, 0, 640, 480, kNormal}},
        {"too small", {10, 10, 20, 10, kNormal}, {10, 10, 336, 160, kNormal}},
        {"straddling: stays on the screen it reaches",
         {1000, 300, 640, 480, kNormal},
         {638, 300, 640, 480, kNormal}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(FitOnScreens(c.wanted, areas, frame, minimum)), Describe(c.fitted))
            << c.what;
    }
}

TEST(FitOnScreens, WithoutScreensOnlyTheSizeIsLimited) {
    const WindowBounds fitted =
        FitOnScreens({-50, 70, 10, INT_MAX, kNormal}, {}, QMargins(), QSize(336, 160));
    EXPECT_EQ(Describe(fitted), Describe({-50, 70, 336, INT_MAX, kNormal}));
}

}  // namespace
}  // namespace velmora
