#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/log_line.h"
#include "run/page_search.h"
#include "settings/profile_layout.h"

namespace velmora {

// The four edit fields of the window.
enum class Field { kPath, kExt, kSite, kFile };  // edPath, edExt, edSite, edFile

// The window's state, numbered as the settings store it.
enum class WindowState { kNormal = 0, kMinimized = 1, kMaximized = 2 };

// The window's placement as the settings keep it, in screen pixels: left/top place the outer
// frame and width/height are its outer size, frame included, of the normal bounds (the ones
// the window has again when it is neither minimized nor maximized).
struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    WindowState state = WindowState::kNormal;
    // False when width/height are the client area's instead: settings written by the Linux
    // window before it stored the outer size say so by lacking their marker.
    bool frame_included = true;
};

// Everything the window logic needs from a window. A toolkit front end implements it; tests
// use a recording fake. Nothing set from code raises a change event back into the logic.
class MainView {
  public:
    virtual ~MainView() = default;

    virtual std::string FieldText(Field field) const = 0;
    virtual void SetFieldText(Field field, const std::string& text) = 0;
    // The part of edPath's text the user has selected; empty when nothing is selected.
    virtual std::string SelectedPathText() const = 0;

    // The profile box cbPart: its text, its items and the selected index (-1: none).
    virtual std::string PartText() const = 0;
    // Sets the text as if typed: no item stays selected, as after the user edits the text.
    virtual void SetPartText(const std::string& text) = 0;
    virtual std::vector<std::string> PartItems() const = 0;
    // Replaces the items; leaves no item selected and keeps the text.
    virtual void SetPartItems(const std::vector<std::string>& items) = 0;
    virtual int PartIndex() const = 0;
    // Selects an item (its text, letter case included, becomes the box's text) or, with -1 or
    // an index out of range, none and the text is emptied. Raises no change event.
    virtual void SetPartIndex(int index) = 0;

    virtual WindowBounds Bounds() const = 0;
    virtual void SetBounds(const WindowBounds& bounds) = 0;

    // lbResult: appends a line, shown as its kind asks (never guessed from its words), and
    // scrolls it into view without selecting it.
    virtual void AddLogLine(const LogLine& line) = 0;
    // The application-wide busy cursor on (true) or back to the default (false), while a run
    // walks the folder; runs nest. Must not throw: it also runs while an error unwinds.
    virtual void SetBusyCursor(bool busy) = 0;
    // Lets pending window events run. A run's walk calls it after every directory entry, so it
    // must be cheap when nothing is pending.
    virtual void ProcessPendingEvents() = 0;
    // Modal warning box, caption "Предупреждение", OK and Cancel; true only for OK.
    virtual bool ConfirmWarning(const std::string& message) = 0;
    // The default error report: a message box with `message`, captioned with the app title.
    virtual void ShowErrorReport(const std::string& message) = 0;

    // The options dialog (modal) showing the profile's list options `current`; the options
    // chosen, or nullopt when it was cancelled.
    virtual std::optional<ProfileOptions> EditOptions(const ProfileOptions& /*current*/) {
        return std::nullopt;
    }
    // A run goes on (true) or has ended (false). While it goes on «Создать» starts no second
    // run, and a Stop (a button, Esc) calls MainFormLogic::btStopClick.
    virtual void SetRunning(bool /*running*/) {}
    // How far the run has got, shown live while it goes on (in the «...» line or a status
    // line). Called on the window's thread.
    virtual void ShowProgress(const WalkProgress& /*progress*/) {}
    // Runs `task` on the window's thread, soon, in the order posted; callable from any thread.
    // A run that works beside the window reports through it. The default runs it at once: right
    // only for a window whose runs stay on its own thread (and for tests). The logic tells the
    // two apart by what it posts: a task run inside the call keeps the runs on the window's
    // thread, so a window that queues must never run one at once, not even on its own thread.
    virtual void PostToWindow(std::function<void()> task) { task(); }
    // Closes the window now, as a close that MainFormLogic::FormCloseQuery put off.
    virtual void CloseNow() {}
};

}  // namespace velmora
