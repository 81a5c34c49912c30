#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/utf16.h"
#include "window_fixture.h"

namespace velmora::testing {
namespace {

using win32::MessageBoxes;

// A design control's place at the design's size: a host gives the right end of its place to
// the control the window adds there (the options button, the folder picker).
DesignRect ExpectedPlace(const ControlDesign& design) {
    DesignRect rect = design.rect;
    for (const win32::AddedControl& added : win32::kAddedControls) {
        if (added.host == design.name) rect.width -= added.width + win32::kAddedControlGap;
    }
    return rect;
}

TEST_F(WindowTest, OpensAtItsDesignPlaceWithTheDesignsControls) {
    const auto form = MakeForm();
    HWND window = form->Handle();
    wchar_t class_name[32] = {};
    GetClassNameW(window, class_name, 32);
    EXPECT_EQ(std::wstring(class_name), L"Norvane");
    EXPECT_EQ(Text(window), "Norvane");
    EXPECT_EQ(FirstPlace(window), DesignPlaceOnScreen(window));
    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, kDesignClientWidth);
    EXPECT_EQ(client.cy, kDesignClientHeight);

    for (const ControlDesign& design : kMainFmControls) {
        HWND control = form->Control(design.name);
        if (design.kind == ControlKind::kPanel) {
            EXPECT_EQ(control, nullptr) << "the panel is a region, not a window";
            continue;
        }
        ASSERT_NE(control, nullptr) << design.name;
        EXPECT_EQ(PlaceOf(control), ExpectedPlace(design)) << design.name;
        if (!design.text.empty()) {
            EXPECT_EQ(Text(control), std::string(design.text)) << design.name;
        }
        const bool tab_stop = (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(tab_stop, design.focus_order >= 0) << design.name;
    }
    EXPECT_EQ(GetWindowLongW(form->Control("cbPart"), GWL_STYLE) & 3, CBS_DROPDOWN);
    // The added controls, at the right ends of their hosts' design places.
    EXPECT_EQ(PlaceOf(form->Control("btOptions")), (DesignRect{486, 0, 85, 25}));
    EXPECT_EQ(PlaceOf(form->Control("btBrowse")), (DesignRect{547, 38, 24, 22}));
    EXPECT_EQ(Text(form->Control("btOptions")), "&Параметры…");
}

TEST_F(WindowTest, UsesTahomaAtMinusTwelveAndButtonImages) {
    const auto form = MakeForm();
    // Tahoma where the system has it; Wine without it gets the narrow face when that is
    // installed, and otherwise whatever the system puts in Tahoma's place.
    const auto realized_face = [](const wchar_t* face) {
        HDC screen = GetDC(nullptr);
        const win32::UniqueHfont probe(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                                   DEFAULT_CHARSET, 0, 0, 0, 0, face));
        HGDIOBJ old = SelectObject(screen, probe.get());
        wchar_t realized[LF_FACESIZE] = {};
        GetTextFaceW(screen, LF_FACESIZE, realized);
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
        return std::wstring(realized);
    };
    const bool narrow_instead =
        realized_face(L"Tahoma") != L"Tahoma" &&
        realized_face(win32::kNarrowFallbackFace) == std::wstring(win32::kNarrowFallbackFace);
    const std::wstring expected_face = narrow_instead ? win32::kNarrowFallbackFace : L"Tahoma";

    for (const char* name : {"lbResult", "btRun", "cbPart", "edPath", "Label1"}) {
        const auto font =
            reinterpret_cast<HFONT>(SendMessageW(form->Control(name), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << name;
        LOGFONTW logfont{};
        GetObjectW(font, sizeof(logfont), &logfont);
        EXPECT_EQ(logfont.lfHeight, -12) << name;
        EXPECT_EQ(std::wstring(logfont.lfFaceName), expected_face) << name;
    }
    for (const char* name : {"btRun", "btSave", "btDelete"}) {
        EXPECT_NE(SendMessageW(form->Control(name), BM_GETIMAGE, IMAGE_ICON, 0), 0) << name;
    }
    EXPECT_NE(GetClassLongPtrW(form->Handle(), GCLP_HICON), 0);
    EXPECT_EQ(SendMessageW(form->Control("lbResult"), LB_GETITEMHEIGHT, 0, 0), kLogItemHeight);
}

// What a screen reader hears as the control's name (Microsoft Active Accessibility).
std::string AccessibleName(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible)))) {
        return "(no accessible object)";
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result = "(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) {
        result = FromWide(std::wstring_view(name, SysStringLen(name)));
    }
    SysFreeString(name);
    accessible->Release();
    return result;
}

TEST_F(WindowTest, ImageButtonsSayWhatTheyDoInATooltipAndToScreenReaders) {
    const auto form = MakeForm();
    HWND tooltips = form->Tooltips();
    ASSERT_NE(tooltips, nullptr);
    const struct {
        const char* name;
        const char* text;
    } rows[] = {{"btSave", "Сохранить часть"}, {"btDelete", "Удалить часть"}};
    for (const auto& row : rows) {
        HWND button = form->Control(row.name);
        wchar_t tip[80] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = form->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = tip;
        SendMessageW(tooltips, TTM_GETTEXTW, std::size(tip), reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(FromWide(tip), row.text) << row.name;
        EXPECT_EQ(AccessibleName(button), row.text) << row.name;

        // The words are for readers only: the button shows its image alone.
        const std::vector<DWORD> with_text = Rendering(button);
        SetWindowTextW(button, L"");
        EXPECT_EQ(Rendering(button), with_text) << row.name;
        SetWindowTextW(button, ToWide(row.text).c_str());
    }
    // A button with a caption draws it, so the comparison above can tell.
    HWND run = form->Control("btRun");
    const std::vector<DWORD> with_caption = Rendering(run);
    SetWindowTextW(run, L"");
    EXPECT_NE(Rendering(run), with_caption);
}

TEST_F(WindowTest, WindowKeepsAClientAreaWhereNoControlCoversAnother) {
    const auto form = MakeForm();
    struct Case {
        UINT dpi;
        SIZE minimum;
        // A window only told of another dpi keeps the system's frame, so at 150 % its client
        // area comes out a little larger than the minimum; only a real 150 % monitor gives it
        // exactly.
        bool exact;
    };
    // 150 % after 100 %: the smallest size grows with the controls.
    const Case cases[] = {{96, {336, 160}, true}, {144, {504, 240}, false}};
    for (const Case& c : cases) {
        if (c.dpi != 96) {
            RECT outer{};
            GetWindowRect(form->Handle(), &outer);
            RECT suggested{outer.left, outer.top, outer.left + 970, outer.top + 920};
            SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                         reinterpret_cast<LPARAM>(&suggested));
        }
        // Sizing asks the window for its limits, by the frame's drag as by a program.
        SetWindowPos(form->Handle(), nullptr, 0, 0, 120, 40, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        const SIZE client = ClientSize(form->Handle());
        EXPECT_GE(client.cx, c.minimum.cx) << c.dpi;
        EXPECT_GE(client.cy, c.minimum.cy) << c.dpi;
        if (c.exact) {
            EXPECT_EQ(client.cx, c.minimum.cx) << c.dpi;
            EXPECT_EQ(client.cy, c.minimum.cy) << c.dpi;
        }
        const DesignRect site = PlaceOf(form->Control("edSite"));
        const DesignRect file = PlaceOf(form->Control("edFile"));
        EXPECT_LE(site.left + site.width, file.left) << c.dpi;
        EXPECT_GT(PlaceOf(form->Control("lbResult")).height, 0) << c.dpi;
    }
}

TEST_F(WindowTest, ControlsFollowTheirAnchorsWhenTheWindowIsResized) {
    const auto form = MakeForm();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left + 100,
                 outer.bottom - outer.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ASSERT_EQ(ClientSize(form->Handle()).cx, kDesignClientWidth + 100);
    struct Case {
        const char* name;
        DesignRect expected;
    };
    const Case cases[] = {
        {"cbPart", {91, 1, 489, 22}},    {"edPath", {109, 38, 532, 22}},
        {"btOptions", {586, 0, 85, 25}}, {"btBrowse", {647, 38, 24, 22}},
        {"edSite", {109, 66, 497, 22}},  {"btSave", {677, 0, 25, 25}},
        {"btDelete", {708, 0, 25, 25}},  {"edExt", {677, 38, 56, 22}},
        {"edFile", {612, 66, 121, 22}},  {"btRun", {0, 0, 85, 25}},
        {"Label1", {0, 41, 103, 14}},    {"blEdit", {0, 31, 733, 9}},
        {"lbResult", {2, 99, 729, 534}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceOf(form->Control(c.name)), c.expected) << c.name;
}

TEST_F(WindowTest, MovingToAMonitorOfHigherDpiScalesControlsAndFont) {
    const auto form = MakeForm();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    // What Windows sends when the window moves onto a 150 % monitor.
    RECT suggested{outer.left, outer.top, outer.left + 970, outer.top + 920};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 970);
    const SIZE client = ClientSize(form->Handle());

    const DesignRect save = PlaceOf(form->Control("btSave"));
    EXPECT_EQ(save.width, 38);
    EXPECT_EQ(client.cx - (save.left + save.width), 46);  // 31 design pixels from the right
    EXPECT_EQ(PlaceOf(form->Control("edPath")).top, 57);
    EXPECT_EQ(PlaceOf(form->Control("edPath")).height, 33);
    const DesignRect log = PlaceOf(form->Control("lbResult"));
    EXPECT_EQ(log.top, 149);
    EXPECT_EQ(client.cy - (log.top + log.height), 3);
    const auto font =
        reinterpret_cast<HFONT>(SendMessageW(form->Control("edPath"), WM_GETFONT, 0, 0));
    LOGFONTW logfont{};
    GetObjectW(font, sizeof(logfont), &logfont);
    EXPECT_EQ(logfont.lfHeight, -18);
    EXPECT_EQ(SendMessageW(form->Control("lbResult"), LB_GETITEMHEIGHT, 0, 0), 21);
}

TEST_F(WindowTest, TabAndShiftTabGoRoundTheControlsInDesignOrder) {
    const auto form = MakeForm();
    const std::vector<std::string> round = {"btRun",    "cbPart", "btOptions", "btSave",
                                            "btDelete", "edPath", "btBrowse",  "edExt",
                                            "edSite",   "edFile", "lbResult"};
    HWND window = form->Handle();
    HWND control = form->Control("btRun");
    for (std::size_t i = 1; i <= round.size(); ++i) {
        control = GetNextDlgTabItem(window, control, FALSE);
        EXPECT_EQ(control, form->Control(round[i % round.size()])) << "after " << round[i - 1];
    }
    EXPECT_EQ(GetNextDlgTabItem(window, form->Control("btRun"), TRUE), form->Control("lbResult"));

    // The Tab key itself, through the message loop's IsDialogMessage.
    SetForegroundWindow(window);
    SetFocus(form->Control("btSave"));
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(window, &tab));
    EXPECT_EQ(GetFocus(), form->Control("btDelete"));
}

TEST_F(WindowTest, FirstStartShowsTheVersionLineHowToBeginAndTheDefaults) {
    const auto form = MakeForm();
    const std::vector<std::string> log = LogLines(*form);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Версия ", 0), 0u) << log[0];
    EXPECT_EQ(log[1], texts::kFirstStartHint);
    EXPECT_EQ(Text(form->Control("edExt")), "htm");
    EXPECT_EQ(Text(form->Control("edFile")), "sitemap.txt");
    EXPECT_EQ(Text(form->Control("edPath")), "");
    EXPECT_EQ(Text(form->Control("edSite")), "");
    EXPECT_EQ(Text(form->Control("cbPart")), "");
    EXPECT_EQ(SendMessageW(form->Control("cbPart"), CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(WindowTest, DeleteAsksInAWarningBoxOwnedByTheWindow) {
    const auto form = MakeForm();
    Type(form->Control("edPath"), "C:\\Sites\\Shop");
    Click(form->Control("btSave"));
    ASSERT_EQ(Text(form->Control("cbPart")), "c-sites-shop");

    MessageBoxes::SetNextAnswer(IDCANCEL);
    Click(form->Control("btDelete"));
    EXPECT_EQ(SendMessageW(form->Control("cbPart"), CB_GETCOUNT, 0, 0), 1);
    Click(form->Control("btDelete"));
    EXPECT_EQ(SendMessageW(form->Control("cbPart"), CB_GETCOUNT, 0, 0), 0);

    const auto boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.owner, form->Handle());
        EXPECT_EQ(box.caption, "Предупреждение");
        EXPECT_EQ(box.text, "Удалить «c-sites-shop»?");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    }
}

TEST_F(WindowTest, PickingAProfileLoadsItAndTypingANameLeavesTheList) {
    const auto form = MakeForm();
    for (const char* folder : {"C:\\a", "C:\\b"}) {
        Type(form->Control("edPath"), folder);
        Type(form->Control("edSite"), std::string("https://") + folder[3] + ".example/");
        Click(form->Control("btSave"));
    }
    HWND combo = form->Control("cbPart");
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);

    // The user picks c-a from the list: the box notifies its parent.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    Pump();
    EXPECT_EQ(Text(combo), "c-a");
    EXPECT_EQ(Text(form->Control("edSite")), "https://a.example/");

    Type(combo, "c-a-new");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(combo), "c-a-new");
    EXPECT_EQ(Text(form->Control("edSite")), "https://a.example/");
}

TEST_F(WindowTest, ANameTooLongForTheRegistryIsALogLineAndNothingFailsAtClose) {
    const auto form = MakeForm();
    // A registry key name has at most 255 characters.
    const std::string too_long = "Ошибка: имя части длиннее 255 знаков.";
    Type(form->Control("edPath"), "C:\\" + std::string(300, 'x'));
    Click(form->Control("btSave"));
    EXPECT_EQ(LogLines(*form).back(), too_long);
    Type(form->Control("cbPart"), std::string(300, 'x'));
    Click(form->Control("btRun"));
    EXPECT_EQ(LogLines(*form).back(), too_long);
    EXPECT_EQ(SendMessageW(form->Control("cbPart"), CB_GETCOUNT, 0, 0), 0);

    Close(*form);
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());
}

TEST_F(WindowTest, AFailedRegistryWriteIsReportedAndTheWindowStaysUsable) {
    // Below a volatile key the registry refuses to create a lasting one. The keys above it
    // are made lasting first, or they would be made volatile with it.
    WriteRaw("MainForm", "not read", REG_DWORD, {0, 0, 0, 0});
    const std::wstring part = ToWide(key_.Path() + "\\Part");
    HKEY volatile_part = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, part.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_READ, nullptr, &volatile_part, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(volatile_part);
    const auto form = MakeForm();
    Type(form->Control("edPath"), "C:\\ok");
    Click(form->Control("btSave"));

    auto boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Norvane");
    EXPECT_EQ(boxes[0].owner, form->Handle());
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_NE(boxes[0].text.find("Не удалось сохранить настройки «HKEY_CURRENT_USER\\" +
                                 key_.Path() + "\\Part\\c-ok». "),
              std::string::npos)
        << boxes[0].text;

    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, part.c_str()), ERROR_SUCCESS);
    Click(form->Control("btSave"));
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());
    EXPECT_EQ(Text(form->Control("cbPart")), "c-ok");
    EXPECT_EQ(ReadRaw("Part\\c-ok", "pnTop.edPath.<P>.Text").type, static_cast<DWORD>(REG_SZ));
}

}  // namespace
}  // namespace velmora::testing
