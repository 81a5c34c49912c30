#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gui/win32/window_placement.h"
#include "platform/stop_request.h"
#include "platform/utf16.h"
#include "window_fixture.h"

namespace velmora::testing {
namespace {

std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
    std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// A wide literal with its inner NULs, without the final one.
template <std::size_t N>
std::wstring Wide(const wchar_t (&text)[N]) {
    return std::wstring(text, N - 1);
}

std::vector<BYTE> DwordBytes(DWORD value) {
    std::vector<BYTE> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
}

TEST_F(WindowTest, ProfilesFieldsAndPlacementSurviveARestart) {
    {
        const auto form = MakeForm();
        Type(form->Control("edPath"), "C:\\Sites\\Мой.Сайт");
        Type(form->Control("edSite"), "https://example.org/");
        Click(form->Control("btSave"));
        Type(form->Control("edPath"), "C:\\Other");
        Click(form->Control("btSave"));
        SetWindowPos(form->Handle(), nullptr, 300, 200, 700, 650, SWP_NOZORDER);
        Close(*form);
        EXPECT_EQ(form->Handle(), nullptr);
    }

    // What another program reading the registry finds.
    const RawValue items = ReadRaw("MainForm", "pnTop.cbPart.<P>.Items");
    EXPECT_EQ(items.type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(items.data, Utf16Bytes(Wide(L"'c-sites-Мой-Сайт\0'c-other\0\0")));
    const RawValue width = ReadRaw("MainForm", "<P>.Width");
    EXPECT_EQ(width.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(width.data, DwordBytes(700));
    EXPECT_EQ(ReadRaw("MainForm", "<P>.FrameIncluded").data, DwordBytes(1));
    const RawValue site = ReadRaw("Part\\c-sites-Мой-Сайт", "pnTop.edSite.<P>.Text");
    EXPECT_EQ(site.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(site.data, Utf16Bytes(Wide(L"https://example.org/\0")));

    const auto form = MakeForm();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(outer.left, 300);
    EXPECT_EQ(outer.top, 200);
    EXPECT_EQ(outer.right - outer.left, 700);
    EXPECT_EQ(outer.bottom - outer.top, 650);
    // The first profile is selected at start and its fields come back.
    EXPECT_EQ(Text(form->Control("cbPart")), "c-sites-Мой-Сайт");
    EXPECT_EQ(Text(form->Control("edPath")), "C:\\Sites\\Мой.Сайт");
    EXPECT_EQ(Text(form->Control("edSite")), "https://example.org/");
    EXPECT_EQ(Text(form->Control("edExt")), "htm");
    EXPECT_EQ(SendMessageW(form->Control("cbPart"), CB_GETCOUNT, 0, 0), 2);
}

TEST_F(WindowTest, WindowStateComesBackWithItsNormalBounds) {
    struct Case {
        int show;
        DWORD stored_state;
    };
    const Case cases[] = {{SW_SHOWNORMAL, 0}, {SW_MINIMIZE, 1}, {SW_MAXIMIZE, 2}};
    for (const Case& c : cases) {
        {
            const auto form = MakeForm();
            SetWindowPos(form->Handle(), nullptr, 250, 150, 640, 620, SWP_NOZORDER);
            ShowWindow(form->Handle(), c.show);
            Pump();
            Close(*form);
        }
        EXPECT_EQ(ReadRaw("MainForm", "<P>.WindowState").data, DwordBytes(c.stored_state))
            << c.show;
        const auto form = MakeForm();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(form->Handle(), &placement);
        const WindowBounds bounds = win32::BoundsFromPlacement(placement, win32::WorkspaceOrigin());
        EXPECT_EQ(static_cast<DWORD>(bounds.state), c.stored_state) << c.show;
        EXPECT_EQ(bounds.left, 250) << c.show;
        EXPECT_EQ(bounds.width, 640) << c.show;
        EXPECT_EQ(IsZoomed(form->Handle()) != 0, c.stored_state == 2) << c.show;
        EXPECT_EQ(IsIconic(form->Handle()) != 0, c.stored_state == 1) << c.show;
        Close(*form);
    }
}

TEST_F(WindowTest, PlacementOffEveryMonitorIsBroughtBack) {
    WriteRaw("MainForm", "<P>.Left", REG_DWORD, DwordBytes(static_cast<DWORD>(-20000)));
    WriteRaw("MainForm", "<P>.Top", REG_DWORD, DwordBytes(30000));
    WriteRaw("MainForm", "<P>.Width", REG_DWORD, DwordBytes(640));
    WriteRaw("MainForm", "<P>.Height", REG_DWORD, DwordBytes(600));
    const auto form = MakeForm();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    EXPECT_NE(MonitorFromRect(&outer, MONITOR_DEFAULTTONULL), nullptr)
        << outer.left << ", " << outer.top;
    EXPECT_EQ(outer.right - outer.left, 640);
}

TEST(WindowPlacement, MoveIntoAreaKeepsWhatFitsAndShrinksWhatDoesNot) {
    const RECT area{0, 0, 1000, 800};
    struct Case {
        RECT window;
        RECT expected;
    };
    const Case cases[] = {
        {{100, 100, 300, 300}, {100, 100, 300, 300}},
        {{-5000, -5000, -4800, -4700}, {0, 0, 200, 300}},
        {{5000, 900, 5200, 1000}, {800, 700, 1000, 800}},
        {{-10, 50, 1990, 150}, {0, 50, 1000, 150}},
    };
    for (const Case& c : cases) {
        const RECT moved = win32::MoveIntoArea(c.window, area);
        EXPECT_TRUE(EqualRect(&moved, &c.expected))
            << moved.left << "," << moved.top << "," << moved.right << "," << moved.bottom;
    }
}

TEST(WindowPlacement, StoredBoundsAreInScreenCoordinatesWhereverTheWorkspaceStarts) {
    // A taskbar along the top edge starts the workspace 40 pixels down.
    const POINT origin{0, 40};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.rcNormalPosition = {300, 160, 1000, 810};
    placement.showCmd = SW_SHOWMAXIMIZED;
    const WindowBounds bounds = win32::BoundsFromPlacement(placement, origin);
    EXPECT_EQ(bounds.left, 300);
    EXPECT_EQ(bounds.top, 200);
    EXPECT_EQ(bounds.width, 700);
    EXPECT_EQ(bounds.height, 650);
    EXPECT_EQ(bounds.state, WindowState::kMaximized);

    const WINDOWPLACEMENT back = win32::PlacementWithBounds({}, bounds, origin, {0, 0});
    EXPECT_TRUE(EqualRect(&back.rcNormalPosition, &placement.rcNormalPosition));
    EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // Whatever int was stored, the rectangle stays within the coordinates' range.
    const WINDOWPLACEMENT edge = win32::PlacementWithBounds(
        {}, {INT_MAX, INT_MIN, INT_MAX, INT_MAX, WindowState::kMinimized}, origin, {0, 0});
    EXPECT_EQ(edge.rcNormalPosition.left, INT_MAX);
    EXPECT_EQ(edge.rcNormalPosition.right, INT_MAX);
    EXPECT_EQ(edge.rcNormalPosition.top, INT_MIN);
    EXPECT_EQ(edge.rcNormalPosition.bottom, INT_MIN + INT_MAX);
    EXPECT_EQ(edge.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
}

TEST(WindowPlacement, StoredSizesBelowTheMinimumGrowToItAndMissingOnesKeepTheWindows) {
    WINDOWPLACEMENT current{};
    current.length = sizeof(current);
    current.rcNormalPosition = {10, 20, 710, 670};
    const SIZE minimum{352, 199};
    struct Case {
        int width;
        int height;
        RECT expected;
    };
    const Case cases[] = {
        {640, 600, {100, 50, 740, 650}},  // large enough: as stored
        {640, 20, {100, 50, 740, 249}},   // a sliver grows to the minimum height
        {1, 1, {100, 50, 452, 249}},
        {0, -5, {100, 50, 800, 700}},  // nothing stored: the window's own size
    };
    for (const Case& c : cases) {
        const WINDOWPLACEMENT placement = win32::PlacementWithBounds(
            current, {100, 50, c.width, c.height, WindowState::kNormal}, {0, 0}, minimum);
        const RECT& got = placement.rcNormalPosition;
        EXPECT_TRUE(EqualRect(&got, &c.expected))
            << c.width << "x" << c.height << ": " << got.left << "," << got.top << "," << got.right
            << "," << got.bottom;
    }
}

TEST_F(WindowTest, StoredSliverOfAWindowComesBackUsable) {
    struct Case {
        DWORD width;
        DWORD height;
        DWORD frame_included;
        SIZE client;  // 0: as stored
    };
    const Case cases[] = {
        {640, 20, 1, {0, 160}},
        {20, 600, 0, {336, 600}},
        {1, 1, 1, {336, 160}},
    };
    for (const Case& c : cases) {
        WriteRaw("MainForm", "<P>.Width", REG_DWORD, DwordBytes(c.width));
        WriteRaw("MainForm", "<P>.Height", REG_DWORD, DwordBytes(c.height));
        WriteRaw("MainForm", "<P>.FrameIncluded", REG_DWORD, DwordBytes(c.frame_included));
        const auto form = MakeForm();
        RECT outer{};
        GetWindowRect(form->Handle(), &outer);
        const SIZE client = ClientSize(form->Handle());
        if (c.client.cx == 0) {
            EXPECT_EQ(static_cast<DWORD>(outer.right - outer.left), c.width) << c.height;
        } else {
            EXPECT_EQ(client.cx, c.client.cx) << c.width << "x" << c.height;
        }
        EXPECT_EQ(client.cy, c.client.cy) << c.width << "x" << c.height;
        Close(*form);
    }
}

TEST_F(WindowTest, SizeMarkedAsTheClientAreasGivesThatClientArea) {
    WriteRaw("MainForm", "<P>.Width", REG_DWORD, DwordBytes(640));
    WriteRaw("MainForm", "<P>.Height", REG_DWORD, DwordBytes(600));
    WriteRaw("MainForm", "<P>.FrameIncluded", REG_DWORD, DwordBytes(0));
    const auto form = MakeForm();
    const SIZE client = ClientSize(form->Handle());
    EXPECT_EQ(client.cx, 640);
    EXPECT_EQ(client.cy, 600);
}

// Undoes the process-wide stop request that a session's end records.
class StopRequestCleared {
  public:
    StopRequestCleared() = default;
    ~StopRequestCleared() { platform::ClearStopRequest(); }
    StopRequestCleared(const StopRequestCleared&) = delete;
    StopRequestCleared& operator=(const StopRequestCleared&) = delete;
};

TEST_F(WindowTest, EndOfTheSessionSavesTheSettingsBeforeItIsAnswered) {
    const StopRequestCleared cleared;
    struct Case {
        WPARAM ending;  // FALSE: the end was called off
        DWORD left;
        DWORD width;
        std::wstring folder;
        bool saved;
    };
    // Each case leaves its own values, so that no case finds the one before it.
    const Case cases[] = {{FALSE, 310, 690, L"C:\\Sites\\Off", false},
                          {TRUE, 330, 700, L"C:\\Sites\\Shop", true}};
    for (const Case& c : cases) {
        const auto form = MakeForm();
        Type(form->Control("edPath"), FromWide(c.folder));
        SetWindowPos(form->Handle(), nullptr, static_cast<int>(c.left), 220,
                     static_cast<int>(c.width), 640, SWP_NOZORDER);
        EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageW(form->Handle(), WM_ENDSESSION, c.ending, ENDSESSION_LOGOFF);

        // Read before any posted message runs: Windows may end the process right away.
        EXPECT_EQ(ReadRaw("MainForm", "<P>.Left").data == DwordBytes(c.left), c.saved);
        EXPECT_EQ(ReadRaw("MainForm", "<P>.Width").data == DwordBytes(c.width), c.saved);
        EXPECT_EQ(ReadRaw("Part", "pnTop.edPath.<P>.Text").data ==
                      Utf16Bytes(c.folder + std::wstring(1, L'\0')),
                  c.saved);
        EXPECT_EQ(platform::PendingStopRequest() == platform::StopRequest::kTerminate, c.saved);
        // Should the process live on, the window closes as it does when asked to stop.
        Pump();
        EXPECT_EQ(form->Handle() == nullptr, c.saved);
        EXPECT_TRUE(win32::MessageBoxes::TakeAnswered().empty());
        if (form->Handle() != nullptr) Close(*form);
        platform::ClearStopRequest();
    }
}

TEST_F(WindowTest, StoredValuesOfTheWrongTypeAreIgnored) {
    // The registry keeps kinds: a number stored as text or as binary data was not written by
    // the program, and neither counts.
    WriteRaw("MainForm", "<P>.Left", REG_SZ, Utf16Bytes(Wide(L"300\0")));
    WriteRaw("MainForm", "<P>.Top", REG_BINARY, DwordBytes(300));
    WriteRaw("Part", "pnTop.edPath.<P>.Text", REG_DWORD, DwordBytes(7));
    WriteRaw("Part", "pnTop.edSite.<P>.Text", REG_SZ, Utf16Bytes(Wide(L"https://x/\0")));
    const auto form = MakeForm();
    EXPECT_EQ(FirstPlace(form->Handle()), DesignPlaceOnScreen(form->Handle()));
    EXPECT_EQ(Text(form->Control("edPath")), "");
    EXPECT_EQ(Text(form->Control("edSite")), "https://x/");
}

}  // namespace
}  // namespace velmora::testing
