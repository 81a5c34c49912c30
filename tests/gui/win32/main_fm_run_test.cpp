#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_request.h"
#include "platform/utf16.h"
#include "run/run_command.h"
#include "run/run_reporter.h"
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

// A run that holds at its first look at pending work until the test opens its gate, so that a
// click, Esc, a close or the session's end reaches it while it walks, whatever the machine's
// speed. Then the real run goes on, and sees the stop at its next entry.
class GatedReporter : public RunReporter {
  public:
    GatedReporter(RunReporter& inner, const std::atomic<bool>& gate) : inner_(inner), gate_(gate) {}
    void AddLogLine(const LogLine& line) override { inner_.AddLogLine(line); }
    void WalkStarted() override { inner_.WalkStarted(); }
    void Progress(const WalkProgress& progress) override {
        while (!gate_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inner_.Progress(progress);
    }
    void WalkEnded() noexcept override { inner_.WalkEnded(); }

  private:
    RunReporter& inner_;
    const std::atomic<bool>& gate_;
};

class WindowRunTest : public WindowTest {
  protected:
    ~WindowRunTest() override {
        gate_->store(true);  // a run a failed test left holding ends too
        platform::ClearStopRequest();
    }
    // A window with the profile "site" over `site_`'s folder, ready to run; with `gated`, its
    // runs hold until OpenGate.
    std::unique_ptr<win32::TMainFM> ReadyForm(bool gated = false) const {
        ListRun run = RunSiteList;
        if (gated) {
            run = [gate = gate_](const RunInputs& inputs, RunReporter& reporter,
                                 const ListOptions& options) {
                GatedReporter held(reporter, *gate);
                return RunSiteList(inputs, held, options);
            };
        }
        auto form = MakeForm(true, std::move(run));
        Type(form->Control("cbPart"), "site");
        Type(form->Control("edPath"), site_.Path());
        Type(form->Control("edSite"), "https://example.org");
        return form;
    }
    void OpenGate() const { gate_->store(true); }
    // Runs the window's messages until it is destroyed; false when it is not within a minute.
    static bool WaitForClose(const win32::TMainFM& form) {
        const ULONGLONG give_up = GetTickCount64() + 60'000;
        while (form.Handle() != nullptr) {
            if (GetTickCount64() > give_up) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        return true;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The site folder's own entries: neither a list nor a temporary file beside them.
    std::vector<std::wstring> SiteEntries() const {
        std::vector<std::wstring> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(site_.root())) {
            names.push_back(entry.path().filename().wstring());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    SiteFolder site_;
    std::shared_ptr<std::atomic<bool>> gate_ = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(WindowRunTest, RunWritesTheListAndReportsIt) {
    const auto form = ReadyForm();
    Click(form->Control("btRun"));
    ASSERT_TRUE(WaitForRun(*form));

    const std::vector<std::string> log = LogLines(*form);
    ASSERT_EQ(log.size(), 5u);  // after the version line and the first start's hint
    EXPECT_EQ(log[2].rfind("...", 0), 0u) << log[2];
    EXPECT_EQ(log[3], "Папка «" + site_.Path() + "\\», обработано файлов: 2.");
    EXPECT_EQ(log[4], "Список записан в файл «" + site_.Path() + "\\sitemap.txt» (текст).");
    const std::string list = site_.Read(L"sitemap.txt");
    EXPECT_NE(list.find("https://example.org/index.htm\r\n"), std::string::npos) << list;
    EXPECT_NE(list.find("https://example.org/Каталог/Boots.htm\r\n"), std::string::npos) << list;
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(Text(form->Control("btRun")), "Создать");
    EXPECT_EQ(ReadRaw("Part\\site", "pnTop.edPath.<P>.Text").type, static_cast<DWORD>(REG_SZ));
}

TEST_F(WindowRunTest, StopOrEscEndsTheRunAndKeepsTheOldList) {
    for (const bool esc : {false, true}) {
        const std::string old_list = "https://example.org/old.htm\r\n";
        std::ofstream(site_.root() / L"sitemap.txt", std::ios::binary) << old_list;
        *gate_ = false;
        const auto form = ReadyForm(true);
        HWND run = form->Control("btRun");
        Click(run);
        ASSERT_TRUE(form->Running());
        EXPECT_EQ(Text(run), "Стоп");
        if (esc) {
            SetForegroundWindow(form->Handle());
            SetFocus(form->Control("edPath"));
            MSG key{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
            EXPECT_TRUE(IsDialogMessageW(form->Handle(), &key));
        } else {
            Click(run);  // the button is the Stop: no second run
        }
        OpenGate();
        ASSERT_TRUE(WaitForRun(*form)) << esc;

        const std::vector<std::string> log = LogLines(*form);
        SCOPED_TRACE(::testing::PrintToString(log));
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& line) { return line.rfind("...", 0) == 0; }),
                  1)
            << esc;
        EXPECT_EQ(Count(log, "Папка «" + site_.Path() + "\\», обработано файлов: 2."), 0) << esc;
        EXPECT_EQ(site_.Read(L"sitemap.txt"), old_list) << esc;
        EXPECT_EQ(SiteEntries(),
                  (std::vector<std::wstring>{L"index.htm", L"sitemap.txt", L"Каталог"}))
            << esc;
        EXPECT_EQ(Text(run), "Создать") << esc;
        Close(*form);
    }
}

TEST_F(WindowRunTest, CloseDuringARunStopsItAndClosesOnceItHasEnded) {
    const auto form = ReadyForm(true);
    Click(form->Control("btRun"));
    ASSERT_TRUE(form->Running());
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_NE(form->Handle(), nullptr) << "the close waits for the run to stop";
    OpenGate();
    ASSERT_TRUE(WaitForClose(*form));
    EXPECT_EQ(SiteEntries(), (std::vector<std::wstring>{L"index.htm", L"Каталог"}));
    // Closing saved the profile list, as a close at any other time does.
    EXPECT_EQ(ReadRaw("MainForm", "pnTop.cbPart.<P>.Items").type, static_cast<DWORD>(REG_MULTI_SZ));
}

TEST_F(WindowRunTest, AFailedRunIsReportedAndRestoresTheCursor) {
    // A name Windows refuses: the list cannot be written.
    const auto form = ReadyForm();
    Type(form->Control("edFile"), "a?b.txt");
    Click(form->Control("btRun"));
    ASSERT_TRUE(WaitForRun(*form));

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
    ASSERT_TRUE(WaitForRun(*form));
    EXPECT_NE(site_.Read(L"pages.txt").find("index.htm"), std::string::npos);
}

// Each line arrives in the log with its kind, which its colour shows.
TEST_F(WindowRunTest, EachLogLineReachesTheListWithItsKind) {
    const auto form = ReadyForm();
    Type(form->Control("edSite"), "https://example.org/#top");  // a warning: "#"
    Click(form->Control("btRun"));
    ASSERT_TRUE(WaitForRun(*form));
    form->SetPartText("");
    Click(form->Control("btRun"));  // "Ошибка: не выбрана часть."
    ASSERT_TRUE(WaitForRun(*form));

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
    const auto form = ReadyForm(true);
    Click(form->Control("btRun"));
    ASSERT_TRUE(form->Running());
    SendMessageW(form->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(platform::PendingStopRequest(), platform::StopRequest::kTerminate);
    // Saved before the message was answered, while the run still holds.
    EXPECT_EQ(ReadRaw("MainForm", "pnTop.cbPart.<P>.Items").type, static_cast<DWORD>(REG_MULTI_SZ));
    OpenGate();
    ASSERT_TRUE(WaitForClose(*form));
    EXPECT_EQ(SiteEntries(), (std::vector<std::wstring>{L"index.htm", L"Каталог"}));
    EXPECT_TRUE(win32::MessageBoxes::TakeAnswered().empty());
}

}  // namespace
}  // namespace velmora::testing
