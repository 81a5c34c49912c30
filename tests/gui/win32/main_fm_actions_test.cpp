/*
 * Drives a real window on the test's own thread: a test makes a form, types, clicks or sends
 * messages to its controls, lets Pump handle what was queued, then reads back the controls, log,
 * saved settings or clipboard. Opening a file, picking a folder and choosing from the log's menu
 * are answered by hooks set through static functions of win32::ShellCalls and win32::LogMenu.
 * Those hooks outlive a form, so WindowActionTest installs the opener for each test and resets all
 * three afterwards. A picker or menu answer has to be set before the message that asks for it.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/win32/log_menu.h"
#include "gui/win32/shell_calls.h"
#include "gui/win32/window_tasks.h"
#include "platform/utf16.h"
#include "texts/window.h"
#include "window_fixture.h"

// What the window adds to the described one: runs shown and stopped, tasks from other threads,
// the log's lines opened, the folder field's picker, drops and completion.

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// A folder and a file in a fresh folder of the Windows temporary folder, removed at the end.
class DropFolder {
  public:
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same each time, so two objects must not be alive together: the second would empty the
    // first one's folder.
    DropFolder()
        : root_(fs::temp_directory_path() /
                (L"velmora-drop-" + std::to_wstring(GetCurrentProcessId()))) {
        // Process ids are reused, so a run that ended early may have left a folder of this name.
        fs::remove_all(root_);
        // Creates root_ on the way, which the file below needs.
        fs::create_directories(root_ / L"Сайт");
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before a test drops it.
        std::ofstream(root_ / L"page.htm") << "<p>";
    }
    // The error_code overload reports a failure instead of throwing, since an exception leaving a
    // destructor would end the whole test program.
    ~DropFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // A copy would delete the folder while the other object still names it.
    DropFolder(const DropFolder&) = delete;
    DropFolder& operator=(const DropFolder&) = delete;

    std::wstring Folder() const { return (root_ / L"Сайт").wstring(); }
    std::wstring File() const { return (root_ / L"page.htm").wstring(); }

  private:
    fs::path root_;
};

// An HDROP as Explorer hands it over: DROPFILES, then the paths, each ended by a NUL, and one
// more NUL.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    std::wstring list;
    // The NUL is appended as a character; as the literal L"\0" it would count as an empty string
    // and add nothing. "C:\a" and "C:\b" give 4 + 1 + 4 + 1 characters, and the closing NUL makes
    // 11.
    for (const std::wstring& path : paths) list += path + L'\0';
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    // GHND gives movable memory filled with zeros, so the drop point and the other fields not set
    // below are zero. The block is not freed here: by the rules of WM_DROPFILES the receiver
    // releases it with DragFinish.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset of the path list in bytes from the start of the structure, matching where memcpy
    // puts it.
    drop->pFiles = sizeof(DROPFILES);
    // Marks the list as UTF-16; with FALSE it would be read as ANSI text and the Cyrillic names
    // would be lost.
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Replaces the shell's opener for each test, so opening a log line records the path instead of
// starting a program.
class WindowActionTest : public WindowTest {
  protected:
    WindowActionTest() {
        // The opener returns the reason for a failure. It reads open_failure_ at each call, so a
        // test can switch to a refusal halfway through.
        win32::ShellCalls::SetOpener([this](const std::wstring& path) {
            opened_.push_back(FromWide(path));
            return open_failure_;
        });
    }
    // The opener holds this fixture's address and a test's picker holds references to its locals,
    // so neither may stay installed for the next test. The menu answer is reset for the same
    // reason: one left unused would answer another test's menu.
    ~WindowActionTest() override {
        win32::ShellCalls::SetOpener(nullptr);
        win32::ShellCalls::SetPicker(nullptr);
        win32::LogMenu::SetNextAnswer(0);
    }

    // Paths in UTF-8, in the order they were opened; a test clears it to check a later step alone.
    std::vector<std::string> opened_;
    std::string open_failure_;
};

TEST_F(WindowActionTest, RunButtonBecomesStopDuringARunAndStartsNoSecondRun) {
    const auto form = MakeForm();
    HWND run = form->Control("btRun");
    // Kept to check that the very same icon returns after the run, not just some icon.
    const LRESULT image = SendMessageW(run, BM_GETIMAGE, IMAGE_ICON, 0);
    ASSERT_NE(image, 0);
    Type(form->Control("cbPart"), "site");

    form->SetRunning(true);
    EXPECT_EQ(Text(run), texts::kStopButton);
    EXPECT_EQ(SendMessageW(run, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    // Taken while the run is on, so the comparison after the click shows that Stop added no line
    // at all.
    const std::vector<std::string> before = LogLines(*form);
    Click(run);
    // A click asks the run to stop: no preamble, no second "...".
    EXPECT_EQ(LogLines(*form), before);

    form->SetRunning(false);
    EXPECT_EQ(Text(run), texts::kRunButton);
    EXPECT_EQ(SendMessageW(run, BM_GETIMAGE, IMAGE_ICON, 0), image);
    Click(run);
    EXPECT_GT(LogLines(*form).size(), before.size()) << "the click runs again";
}

TEST_F(WindowActionTest, ProgressShowsInTheRunsLine) {
    const auto form = MakeForm();
    HWND log = form->Control("lbResult");
    const std::vector<std::string> start = LogLines(*form);
    // No run's line yet: nothing changes.
    form->ShowProgress({5, 7});
    EXPECT_EQ(LogLines(*form), start);

    // The index of the first line added below: the warning is at base, the run's line at base + 1.
    const std::size_t base = start.size();
    form->AddLogLine(WarningLine("Предупреждение: одно."));
    form->AddLogLine(InformationLine("..."));
    // A list box has no message to change an item's text in place, and an item deleted and
    // inserted again loses its selection and data. Selecting the line first lets the checks below
    // show that both survive.
    SendMessageW(log, LB_SETSEL, TRUE, static_cast<LPARAM>(base + 1));
    form->ShowProgress({3, 120});
    // Replaces the first numbers instead of adding to them: the line ends with 12 and 4500, and
    // the log is still only two lines longer.
    form->ShowProgress({12, 4500});
    std::vector<std::string> lines = LogLines(*form);
    ASSERT_EQ(lines.size(), start.size() + 2);
    EXPECT_EQ(lines[base], "Предупреждение: одно.");
    EXPECT_EQ(lines[base + 1], "... прочитано папок: 12, найдено страниц: 4500");
    EXPECT_EQ(SendMessageW(log, LB_GETITEMDATA, static_cast<WPARAM>(base + 1), 0),
              static_cast<LRESULT>(LogKind::kInformation));
    EXPECT_GT(SendMessageW(log, LB_GETSEL, static_cast<WPARAM>(base + 1), 0), 0)
        << "the line stays selected";

    // The next run's line is the one that counts.
    form->AddLogLine(InformationLine("Папка «C:\\Сайт\\», обработано файлов: 4500."));
    // This second "..." is at base + 3, after the result line at base + 2. The progress goes to
    // it, while base + 1 keeps the first run's last numbers.
    form->AddLogLine(InformationLine("..."));
    form->ShowProgress({1, 2});
    lines = LogLines(*form);
    EXPECT_EQ(lines[base + 1], "... прочитано папок: 12, найдено страниц: 4500");
    EXPECT_EQ(lines[base + 3], "... прочитано папок: 1, найдено страниц: 2");
}

TEST_F(WindowActionTest, TasksFromOtherThreadsRunOnTheWindowsThreadInOrder) {
    const auto form = MakeForm();
    const DWORD window_thread = GetCurrentThreadId();
    std::vector<int> ran;
    bool all_on_window_thread = true;
    constexpr int kTasks = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kTasks; ++i) {
            form->PostToWindow([&, i] {
                ran.push_back(i);
                all_on_window_thread &= GetCurrentThreadId() == window_thread;
            });
        }
    });
    // Joining first means that every task is queued before the check, and that no other thread is
    // left posting while the tasks run. The vector therefore needs no lock.
    poster.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the window's messages do";
    Pump();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kTasks));
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_TRUE(all_on_window_thread);
}

TEST_F(WindowActionTest, TaskThatThrowsIsReportedAndTheRestStillRun) {
    const auto form = MakeForm();
    std::vector<int> ran;
    form->PostToWindow([&ran] { ran.push_back(1); });
    form->PostToWindow([] { throw std::runtime_error("Ошибка задачи."); });
    form->PostToWindow([&ran] { ran.push_back(3); });
    Pump();
    // The throwing task neither stops the queue nor is lost: its exception text becomes the one
    // message box checked below.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    const auto boxes = win32::MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ошибка задачи.");
}

TEST_F(WindowActionTest, CloseNowSavesAndDestroysTheWindowAndLaterTasksAreDropped) {
    const auto form = MakeForm();
    Type(form->Control("cbPart"), "site");
    Type(form->Control("edSite"), "https://example.org");
    bool ran = false;
    form->CloseNow();
    EXPECT_NE(form->Handle(), nullptr) << "closed once the current message is done";
    Pump();
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_NE(ReadRaw("MainForm", "pnTop.cbPart.<P>.Items").type, static_cast<DWORD>(REG_NONE))
        << "the settings were saved as a close saves them";
    // The form object is still alive although its window is gone, so the call itself is valid; the
    // task is just never run.
    form->PostToWindow([&ran] { ran = true; });
    Pump();
    EXPECT_FALSE(ran);
}

TEST_F(WindowActionTest, FirstPlaceLiesInsideTheWorkArea) {
    const auto form = MakeForm();
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    // Both rectangles are in screen coordinates, and the outer one includes the frame. Edges may
    // touch, hence the comparisons that allow equality.
    const RECT work = WorkArea(form->Handle());
    EXPECT_GE(outer.left, work.left);
    EXPECT_GE(outer.top, work.top);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);
}

TEST_F(WindowActionTest, LogDrawsWarningsAndErrorsInTheirColours) {
    const auto form = MakeForm();
    HWND log = form->Control("lbResult");
    const auto base = static_cast<int>(SendMessageW(log, LB_GETCOUNT, 0, 0));
    form->AddLogLine(InformationLine("Версия ВВВВВВВВВВ"));
    form->AddLogLine(WarningLine("Предупреждение: ВВВВВВВВВВ"));
    form->AddLogLine(ErrorLine("Ошибка: ВВВВВВВВВВ"));
    RECT client{};
    GetClientRect(log, &client);
    const std::vector<DWORD> pixels = Rendering(log);
    // Looks for one pixel of exactly this colour in the line's row, so blended glyph edges do not
    // count. The line has to lie in the visible part of the log, as the pixels cover the client
    // area only.
    const auto row_has = [&](int line, DWORD colour) {
        RECT item{};
        SendMessageW(log, LB_GETITEMRECT, static_cast<WPARAM>(line),
                     reinterpret_cast<LPARAM>(&item));
        for (LONG y = item.top; y < item.bottom; ++y) {
            for (LONG x = 0; x < client.right; ++x) {
                // Pixels are stored row by row from the top: with a width of 300, x = 3 and y = 2
                // give index 603. The mask drops the top byte, which is not part of the colour.
                if ((pixels[static_cast<std::size_t>(y * client.right + x)] & 0xFFFFFF) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    constexpr DWORD kWarning = 0x8A5000;
    constexpr DWORD kError = 0xB00020;
    // A COLORREF keeps red in the lowest byte, the pixels keep blue there, so red and blue change
    // places: pure red 0x0000FF becomes 0xFF0000.
    const auto plain = static_cast<DWORD>(RGB(GetBValue(GetSysColor(COLOR_WINDOWTEXT)),
                                              GetGValue(GetSysColor(COLOR_WINDOWTEXT)),
                                              GetRValue(GetSysColor(COLOR_WINDOWTEXT))));
    EXPECT_TRUE(row_has(base, plain));
    EXPECT_FALSE(row_has(base, kWarning));
    EXPECT_TRUE(row_has(base + 1, kWarning));
    EXPECT_FALSE(row_has(base + 1, kError));
    EXPECT_TRUE(row_has(base + 2, kError));
    EXPECT_FALSE(row_has(base + 2, kWarning));
}

TEST_F(WindowActionTest, EnterAndDoubleClickOpenWhatALineNames) {
    const auto form = MakeForm();
    const auto base = static_cast<int>(LogLines(*form).size());
    form->AddLogLine(
        InformationLine("Папка «C:\\Сайт\\», обработано файлов: 2.", "C:\\Сайт\\sitemap.txt"));
    form->AddLogLine(WarningLine("Предупреждение: без адреса."));
    HWND log = form->Control("lbResult");

    // Enter on the line with the focus, through the loop's IsDialogMessage.
    SetForegroundWindow(form->Handle());
    SetFocus(log);
    // In a list with multiple selection the caret is separate from the selected lines, and Enter
    // is meant for the line with the caret.
    SendMessageW(log, LB_SETCARETINDEX, static_cast<WPARAM>(base), FALSE);
    MSG enter{log, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // IsDialogMessage normally turns Enter into the default button's command, so this path shows
    // that the log gets the key first.
    EXPECT_TRUE(IsDialogMessageW(form->Handle(), &enter));
    Pump();
    EXPECT_EQ(opened_, (std::vector<std::string>{"C:\\Сайт\\sitemap.txt"}));

    // A double click on a line that names nothing opens nothing; on the result, the list.
    const auto double_click = [log](int line) {
        RECT item{};
        SendMessageW(log, LB_GETITEMRECT, static_cast<WPARAM>(line),
                     reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM(item.left + 5, item.top + 2);
        // The sequence Windows sends for a double click: down, up, double click, up. Its
        // coordinates are relative to the log, as LB_GETITEMRECT gives them.
        SendMessageW(log, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(log, WM_LBUTTONUP, 0, at);
        SendMessageW(log, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(log, WM_LBUTTONUP, 0, at);
        Pump();
    };
    opened_.clear();
    double_click(base + 1);
    EXPECT_TRUE(opened_.empty());
    double_click(base);
    EXPECT_EQ(opened_, (std::vector<std::string>{"C:\\Сайт\\sitemap.txt"}));

    // The shell's refusal is an error line that names the file and says why.
    open_failure_ = "Нет сопоставленного приложения.";
    double_click(base);
    const std::vector<std::string> lines = LogLines(*form);
    EXPECT_EQ(lines.back(),
              "Ошибка: не удалось открыть «C:\\Сайт\\sitemap.txt»: Нет "
              "сопоставленного приложения.");
    EXPECT_EQ(SendMessageW(log, LB_GETITEMDATA, lines.size() - 1, 0),
              static_cast<LRESULT>(LogKind::kError));
}

TEST_F(WindowActionTest, LogMenuOpensTheFileItsFolderOrCopiesTheLines) {
    const auto form = MakeForm();
    const auto base = static_cast<int>(LogLines(*form).size());
    form->AddLogLine(
        WarningLine("Предупреждение: страница «C:\\Сайт\\a b.htm».", "C:\\Сайт\\a b.htm"));
    form->AddLogLine(InformationLine("Список записан."));
    HWND log = form->Control("lbResult");
    const auto menu_on = [&](int line, int answer) {
        RECT item{};
        SendMessageW(log, LB_GETITEMRECT, static_cast<WPARAM>(line),
                     reinterpret_cast<LPARAM>(&item));
        POINT at{item.left + 5, item.top + 2};
        // WM_CONTEXTMENU carries screen coordinates, unlike the mouse button messages.
        ClientToScreen(log, &at);
        win32::LogMenu::SetNextAnswer(answer);
        SendMessageW(form->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(log),
                     MAKELPARAM(at.x, at.y));
        Pump();
        return win32::LogMenu::LastItems();
    };
    std::vector<win32::LogMenu::Item> items = menu_on(base, win32::kLogOpen);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].enabled && items[1].enabled && items[2].enabled);
    EXPECT_EQ(items[0].text, texts::kOpenLogTarget);
    EXPECT_GT(SendMessageW(log, LB_GETSEL, static_cast<WPARAM>(base), 0), 0)
        << "the line clicked is selected";
    // Adds the file's folder, with its closing backslash, to the path already recorded by the
    // first call.
    menu_on(base, win32::kLogOpenFolder);
    EXPECT_EQ(opened_, (std::vector<std::string>{"C:\\Сайт\\a b.htm", "C:\\Сайт\\"}));

    // A line that names nothing offers only Copy, of the lines selected.
    items = menu_on(base + 1, win32::kLogCopy);
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[1].enabled);
    EXPECT_TRUE(items[2].enabled);
    ASSERT_TRUE(OpenClipboard(form->Handle()));
    // The clipboard owns this handle: it is unlocked but not freed, and the text has to be copied
    // out before CloseClipboard.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::string copied =
        data != nullptr ? FromWide(static_cast<const wchar_t*>(GlobalLock(data))) : "";
    if (data != nullptr) GlobalUnlock(data);
    CloseClipboard();
    // The first line was selected by the earlier clicks, so its absence here shows that a right
    // click on an unselected line replaces the selection.
    EXPECT_EQ(copied, "Список записан.\r\n");
    EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(WindowActionTest, DroppedFolderBecomesThePathAndNothingElseDoes) {
    const DropFolder drop;
    const auto form = MakeForm();
    HWND path = form->Control("edPath");
    Type(path, "C:\\old");
    const struct {
        const char* what;
        std::vector<std::wstring> paths;
        std::wstring expected;
    } cases[] = {
        {"a file alone", {drop.File()}, L"C:\\old"},
        {"a file, then the folder", {drop.File(), drop.Folder()}, drop.Folder()},
        {"a path that is gone", {drop.Folder() + L"-gone"}, drop.Folder()},
    };
    // The cases share one form and run in order: the last expects the folder set by the second,
    // because a path that is gone changes nothing.
    for (const auto& c : cases) {
        SendMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.paths)), 0);
        Pump();
        EXPECT_EQ(ToWide(Text(path)), c.expected) << c.what;
    }
    // Messages sent directly arrive even without this style, but Explorer offers a drop only to a
    // window that has it.
    EXPECT_NE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(WindowActionTest, BrowseButtonPicksTheFolderStartingAtTheField) {
    const auto form = MakeForm();
    HWND path = form->Control("edPath");
    Type(path, "C:\\Сайты");
    std::vector<std::wstring> started_at;
    std::optional<std::wstring> answer = L"C:\\Сайты\\Магазин";
    // The answer is captured by reference, so changing it below changes what the next click gets.
    win32::ShellCalls::SetPicker([&](const std::wstring& initial) {
        started_at.push_back(initial);
        return answer;
    });
    Click(form->Control("btBrowse"));
    EXPECT_EQ(Text(path), "C:\\Сайты\\Магазин");
    EXPECT_EQ(GetFocus(), path);
    answer = std::nullopt;  // cancelled
    Click(form->Control("btBrowse"));
    EXPECT_EQ(Text(path), "C:\\Сайты\\Магазин");
    // The second start is the folder picked first, which shows that the field is read at each
    // click.
    EXPECT_EQ(started_at, (std::vector<std::wstring>{L"C:\\Сайты", L"C:\\Сайты\\Магазин"}));
}

TEST_F(WindowActionTest, ProfileBoxHintsWhatToTypeAndAddedButtonsSayWhatTheyDo) {
    const auto form = MakeForm();
    wchar_t cue[200] = {};
    COMBOBOXINFO box{};
    box.cbSize = sizeof(box);
    ASSERT_TRUE(GetComboBoxInfo(form->Control("cbPart"), &box));
    // The hint belongs to the edit control inside the combo box, and the size is in characters,
    // not bytes.
    SendMessageW(box.hwndItem, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), std::size(cue));
    EXPECT_EQ(FromWide(cue), texts::kProfileBoxHint);

    HWND tooltips = form->Tooltips();
    for (const auto& [name, text] : {std::pair{"cbPart", texts::kProfileBoxTooltip},
                                     std::pair{"btOptions", texts::kOptionsTooltip},
                                     std::pair{"btBrowse", texts::kBrowseFolder}}) {
        std::wstring tip(400, L'\0');
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = form->Handle();
        // A tooltip is found by its owner window and id together; here the id is the control's own
        // handle.
        tool.uId = reinterpret_cast<UINT_PTR>(form->Control(name));
        tool.lpszText = tip.data();
        SendMessageW(tooltips, TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
        // c_str() ends the text at the first NUL, leaving out the unused rest of the 400
        // characters.
        EXPECT_EQ(FromWide(tip.c_str()), text) << name;
    }
}

}  // namespace
}  // namespace velmora::testing
