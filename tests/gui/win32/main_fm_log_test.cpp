#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/utf16.h"
#include "window_fixture.h"

namespace velmora::testing {
namespace {

HWND LogOf(const win32::TMainFM& form) { return form.Control("lbResult"); }

int LineCount(HWND log) { return static_cast<int>(SendMessageW(log, LB_GETCOUNT, 0, 0)); }

// Whether any part of line `index` shows in the log.
bool InView(HWND log, int index) {
    RECT line{};
    RECT client{};
    SendMessageW(log, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&line));
    GetClientRect(log, &client);
    return line.top < client.bottom && line.bottom > client.top;
}

// The width of `text` in the log's font.
int TextWidth(HWND log, const std::string& text) {
    HDC dc = GetDC(log);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(log, WM_GETFONT, 0, 0)));
    const std::wstring wide = ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(log, dc);
    return size.cx;
}

void AddLines(win32::TMainFM& form, int count) {
    for (int i = 0; i < count; ++i) form.AddLogLine(InformationLine("line " + std::to_string(i)));
}

TEST_F(WindowTest, LogFollowsItsNewestLineWithoutSelectingIt) {
    const auto form = MakeForm();
    AddLines(*form, 200);
    form->AddLogLine(ErrorLine("Ошибка: последняя строка."));
    HWND log = LogOf(*form);
    ASSERT_EQ(LineCount(log), 203);  // after the version line and the first start's hint
    EXPECT_TRUE(InView(log, 202));
    EXPECT_FALSE(InView(log, 0));
    EXPECT_EQ(SendMessageW(log, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(LogLines(*form).back(), "Ошибка: последняя строка.");
}

TEST_F(WindowTest, LogScrolledUpStaysThereUntilTheNextRun) {
    const auto form = MakeForm();
    AddLines(*form, 100);
    HWND log = LogOf(*form);
    SendMessageW(log, LB_SETTOPINDEX, 10, 0);  // the user reads an earlier line
    form->AddLogLine(InformationLine("while reading"));
    EXPECT_EQ(SendMessageW(log, LB_GETTOPINDEX, 0, 0), 10);
    EXPECT_FALSE(InView(log, LineCount(log) - 1));

    // "Создать" with no profile chosen: its error line is the one to see.
    Click(form->Control("btRun"));
    ASSERT_EQ(LineCount(log), 104);  // the version line and the first start's hint first
    EXPECT_TRUE(InView(log, 103));
    EXPECT_EQ(LogLines(*form).back().rfind("Ошибка: ", 0), 0u) << LogLines(*form).back();
}

TEST_F(WindowTest, LogScrollsSidewaysAsFarAsItsWidestLine) {
    const auto form = MakeForm();
    HWND log = LogOf(*form);
    std::string long_line = "Папка «C:\\";
    for (int i = 0; i < 30; ++i) long_line += "Очень длинная папка " + std::to_string(i) + "\\";
    long_line += "», обработано файлов: 1.";
    form->AddLogLine(InformationLine(long_line));
    form->AddLogLine(InformationLine("short"));

    const auto extent = [log] {
        return static_cast<int>(SendMessageW(log, LB_GETHORIZONTALEXTENT, 0, 0));
    };
    RECT client{};
    GetClientRect(log, &client);
    ASSERT_GT(TextWidth(log, long_line), client.right);
    EXPECT_GE(extent(), TextWidth(log, long_line));
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(log, SB_HORZ, &bar));
    EXPECT_GE(bar.nMax + 1, TextWidth(log, long_line));
    EXPECT_LT(static_cast<int>(bar.nPage), bar.nMax + 1);

    // A larger font on a monitor of higher dpi: the lines are measured again.
    const int at_96_dpi = extent();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    RECT suggested{outer.left, outer.top, outer.left + 970, outer.top + 920};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    Pump();
    EXPECT_GT(extent(), at_96_dpi);
    EXPECT_GE(extent(), TextWidth(log, long_line));
}

// The Ctrl key held down for this thread while the object lives, as GetKeyState sees it.
class ControlKeyHeld {
  public:
    ControlKeyHeld() {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::memcpy(state, saved_, sizeof(state));
        state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~ControlKeyHeld() { SetKeyboardState(saved_); }
    ControlKeyHeld(const ControlKeyHeld&) = delete;
    ControlKeyHeld& operator=(const ControlKeyHeld&) = delete;

  private:
    BYTE saved_[256] = {};
};

void SetClipboardText(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    CloseClipboard();
}

std::string ClipboardText(HWND owner) {
    if (!OpenClipboard(owner)) return "(clipboard not open)";
    std::string text = "(no text)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = FromWide(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

TEST_F(WindowTest, SelectedLogLinesAreCopiedOneALine) {
    const auto form = MakeForm();
    form->AddLogLine(InformationLine("..."));
    form->AddLogLine(WarningLine("Предупреждение: «сайт» без схемы."));
    form->AddLogLine(InformationLine("Папка «C:\\Сайт\\», обработано файлов: 3."));
    HWND log = LogOf(*form);
    const std::vector<std::string> lines = LogLines(*form);
    ASSERT_EQ(lines.size(), 5u);  // the version line and the first start's hint first
    const auto joined = [&lines](const std::vector<int>& indexes) {
        std::string text;
        for (const int index : indexes) text += lines[static_cast<std::size_t>(index)] + "\r\n";
        return text;
    };

    const std::string untouched = "on the clipboard before";
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::vector<UINT> keys;
        bool control;
        std::string expected;
    };
    const Case cases[] = {
        {"two lines apart", {1, 3}, {'C'}, true, joined({1, 3})},
        {"Ctrl+Insert", {2}, {VK_INSERT}, true, joined({2})},
        {"Ctrl+A, then Ctrl+C", {}, {'A', 'C'}, true, joined({0, 1, 2, 3, 4})},
        {"nothing selected", {}, {'C'}, true, untouched},
        {"C without Ctrl", {1}, {'C'}, false, untouched},
    };
    for (const Case& c : cases) {
        SetClipboardText(form->Handle(), ToWide(untouched));
        SendMessageW(log, LB_SETSEL, FALSE, -1);
        for (const int index : c.selected) {
            EXPECT_NE(SendMessageW(log, LB_SETSEL, TRUE, index), LB_ERR) << c.what;
        }
        SetFocus(log);
        {
            std::optional<ControlKeyHeld> held;
            if (c.control) held.emplace();
            for (const UINT key : c.keys) SendMessageW(log, WM_KEYDOWN, key, 0);
        }
        EXPECT_EQ(ClipboardText(form->Handle()), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace velmora::testing
