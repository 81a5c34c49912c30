#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_fm_design.h"
#include "gui/win32/main_fm_controls.h"
#include "gui/win32/message_boxes.h"
#include "gui/win32/t_main_fm.h"
#include "settings/registry/registry_fixture.h"

inline bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, POINT p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace velmora::testing {

// Real windows of the program over a scratch registry key. Message boxes are answered in
// advance (OK unless a test says otherwise), so no test waits for a person.
class WindowTest : public ::testing::Test {
  protected:
    // COM is initialised for the test's thread, as the program does (the folder field's
    // completion and the folder picker need it).
    WindowTest();
    ~WindowTest() override;

    // A new window over the scratch key, created (FormCreate ran) and, unless `show` is false,
    // shown (the settings loaded).
    std::unique_ptr<win32::TMainFM> MakeForm(bool show = true,
                                             ListRun list_run = RunSiteList) const;
    // Runs the window's messages until the run going on has ended and its last lines are in
    // the log (a run goes beside the window). False when it has not ended within a minute.
    static bool WaitForRun(const win32::TMainFM& form);
    // Closes the window as the user would (WM_CLOSE) and runs what that leaves pending.
    static void Close(win32::TMainFM& form);
    // Runs the messages waiting for this thread.
    static void Pump();

    static std::string Text(HWND window);
    // Types `text` over a control's text as the user would: the control notifies its parent.
    static void Type(HWND window, const std::string& text);
    // Presses a button as the user would.
    static void Click(HWND button);
    // The rectangle of a child window inside its parent's client area.
    static DesignRect PlaceOf(HWND child);
    static SIZE ClientSize(HWND window);
    // The window's outer top left corner, in screen coordinates.
    static POINT FirstPlace(HWND window);
    // Where a window of this size opens with no stored place: at the design's place, moved up
    // or left as far as it takes to end inside the monitor's work area.
    static POINT DesignPlaceOnScreen(HWND window);
    // The work area of the window's monitor.
    static RECT WorkArea(HWND window);
    static std::vector<std::string> LogLines(const win32::TMainFM& form);
    // The pixels of a control's client area as it paints them (WM_PRINTCLIENT), 0x00RRGGBB,
    // row by row.
    static std::vector<DWORD> Rendering(HWND control);

    // The raw registry value `name` of `section` below the scratch key.
    struct RawValue {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    RawValue ReadRaw(const std::string& section, const std::string& name) const;
    void WriteRaw(const std::string& section, const std::string& name, DWORD type,
                  const std::vector<BYTE>& data) const;

    ScratchRegistryKey key_;
};

}  // namespace velmora::testing
