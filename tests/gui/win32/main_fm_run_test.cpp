#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/stop_request.h"
#include "platform/utf16.h"
#include "window_fixture.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// A small site in a fresh folder of the Windows temporary folder, removed at the end.
class SiteFolder {
  public:
    SiteFolder()
        : root_(fs::temp_directory_path() /
                (L"velmora-window-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(next_++))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / L"Каталог");
        std::ofstream(root_ / L"index.htm") << "<p>";
        std::ofstream(root_ / L"Каталог" / L"Boots.htm") << "<p>";
    }
    ~SiteFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    std::string Path() const { return FromWide(root_.wstring()); }
    const fs::path& root() const { return root_; }
    std::string Read(const wchar_t* name) const {
        std::ifstream file(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

  private:
    static inline int next_ = 0;
    fs::path root_;
};

// A hidden window that notes the cursor each time a message posted to it is run, to see what
// the user sees while a run lets pending messages through.
class CursorProbe {
  public:
    CursorProbe() {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &CursorProbe::Procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VelmoraCursorProbe";
        RegisterClassW(&window_class);
        window_ = CreateWindowExW(0, L"VelmoraCursorProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~CursorProbe() { DestroyWindow(window_); }
    CursorProbe(const CursorProbe&) = delete;
    CursorProbe& operator=(const CursorProbe&) = delete;

    void Post() const { PostMessageW(window_, kProbe, 0, 0); }
    static std::vector<HCURSOR>& Seen() {
        static std::vector<HCURSOR> seen;
        return seen;
    }

  private:
    static constexpr UINT kProbe = WM_APP + 1;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == kProbe) {
            Seen().push_back(GetCursor());
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }
    HWND window_ = nullptr;
};

class WindowRunTest : public WindowTest {
  protected:
    // A window with the profile "site" over `site_`'s folder, ready to run.
    std::unique_ptr<win32::TMainFM> ReadyForm() const {
        auto form = MakeForm();
        Type(form->Control("cbPart"), "site");
        Type(form->Control("edPath"), site_.Path());
        Type(form->Control("edSite"), "https://example.org");
        return form;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    SiteFolder site_;
};

TEST_F(WindowRunTest, RunWritesTheListAndReportsIt) {
    const auto form = ReadyForm();
    Click(form->Control("btRun"));

    const std::vector<std::string> log = LogLines(*form);
    ASSERT_EQ(log.size(), 5u);  // after the version line and the first start's hint
    EXPECT_EQ(log[2], "...");
    EXPECT_EQ(log[3], "Папка «" + site_.Path() + "\\», обработано файлов: 2.");
    EXPECT_EQ(log[4], "Список записан в файл «" + site_.Path() + "\\sitemap.txt» (текст).");
    const std::string list = site_.Read(L"sitemap.txt");
    EXPECT_NE(list.find("https://example.org/index.htm\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("https://example.org/Каталог/Boots.htm\r\n"), std::string::npos) << list;
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(ReadRaw("Part\\site", "pnTop.edPath.<P>.Text").type, static_cast<DWORD>(REG_SZ));
}

TEST_F(WindowRunTest, SecondClickStartsNoRunAndCloseWaitsForTheRun) {
    const auto form = ReadyForm();
    HWND run = form->Control("btRun");
    CursorProbe probe;
    // Waiting when the run starts, so they are let through by its first look at pending
    // messages: a second click, the probe and a close.
    PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(run), BN_CLICKED),
                 reinterpret_cast<LPARAM>(run));
    probe.Post();
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    CursorProbe::Seen().clear();
    SendMessageW(run, BM_CLICK, 0, 0);

    // The one run is done and the window still exists: its close was put off.
    ASSERT_NE(form->Handle(), nullptr);
    const std::vector<std::string> log = LogLines(*form);
    EXPECT_EQ(Count(log, "..."), 1);
    EXPECT_EQ(Count(log, "Папка «" + site_.Path() + "\\», обработано файлов: 2."), 1);
    ASSERT_EQ(CursorProbe::Seen().size(), 1u);
    EXPECT_EQ(CursorProbe::Seen()[0], LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));

    Pump();
    EXPECT_EQ(form->Handle(), nullptr);
    // Closing saved the profile list, as a close at any other time does.
    EXPECT_EQ(ReadRaw("MainForm", "pnTop.cbPart.<P>.Items").type, static_cast<DWORD>(REG_MULTI_SZ));
}

TEST_F(WindowRunTest, AFailedRunIsReportedAndRestoresTheCursor) {
    // A name Windows refuses: the list cannot be written.
    const auto form = ReadyForm();
    Type(form->Control("edFile"), "a?b.txt");
    Click(form->Control("btRun"));

    const auto boxes = win32::MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(LogLines(*form));
    EXPECT_EQ(boxes[0].caption, "Norvane");
    EXPECT_NE(boxes[0].text.find("a?b.txt"), std::string::npos) << boxes[0].text;
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    // Still usable: a new profile with another list file runs. (Running "site" again would
    // load its stored fields, the refused name included.)
    Type(form->Control("cbPart"), "site2");
    Type(form->Control("edFile"), "pages.txt");
    Click(form->Control("btRun"));
    EXPECT_NE(site_.Read(L"pages.txt").find("index.htm"), std::string::npos);
}

// The plain list box shows every kind alike, but each line arrives with its kind.
TEST_F(WindowRunTest, EachLogLineReachesTheListWithItsKind) {
    const auto form = ReadyForm();
    Type(form->Control("edSite"), "https://example.org/#top");  // a warning: "#"
    Click(form->Control("btRun"));
    form->SetPartText("");
    Click(form->Control("btRun"));  // "Ошибка: не выбрана часть."

    const std::vector<std::string> lines = LogLines(*form);
    ASSERT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2].rfind("Предупреждение: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[6], "Ошибка: не выбрана часть.");
    HWND log = form->Control("lbResult");
    std::vector<LogKind> kinds;
    for (WPARAM i = 0; i < lines.size(); ++i) {
        kinds.push_back(static_cast<LogKind>(SendMessageW(log, LB_GETITEMDATA, i, 0)));
    }
    EXPECT_EQ(kinds,
              (std::vector<LogKind>{LogKind::kInformation, LogKind::kInformation, LogKind::kWarning,
                                    LogKind::kInformation, LogKind::kInformation,
                                    LogKind::kInformation, LogKind::kError}));
}

TEST_F(WindowRunTest, EndOfTheSessionDuringARunStopsItAndLeavesNoFileBehind) {
    const auto form = ReadyForm();
    // Waiting when the run starts, so that the session ends at its first look at pending
    // messages, in the middle of the walk.
    PostMessageW(form->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    SendMessageW(form->Control("btRun"), BM_CLICK, 0, 0);
    const bool stop_recorded = platform::PendingStopRequest() == platform::StopRequest::kTerminate;
    platform::ClearStopRequest();
    EXPECT_TRUE(stop_recorded);

    const std::vector<std::string> log = LogLines(*form);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Работа прервана: файл списка не изменён.");
    EXPECT_EQ(Count(log, "Папка «" + site_.Path() + "\\», обработано файлов: 2."), 0);
    // Only the site's own files: neither a list nor a temporary file.
    std::vector<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(site_.root())) {
        names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"index.htm", L"Каталог"}));
    // Saved while the run was still going: the close it was waiting for has not run yet.
    EXPECT_NE(form->Handle(), nullptr);
    EXPECT_EQ(ReadRaw("MainForm", "pnTop.cbPart.<P>.Items").type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_TRUE(win32::MessageBoxes::TakeAnswered().empty());

    Pump();
    EXPECT_EQ(form->Handle(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
