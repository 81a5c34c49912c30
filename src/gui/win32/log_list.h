#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "run/log_line.h"

namespace velmora::win32 {

// The result log's list box (LBS_EXTENDEDSEL, LBS_WANTKEYBOARDINPUT, WS_HSCROLL,
// LBS_OWNERDRAWFIXED): it follows its newest line, draws warnings and errors in the Linux log's
// colours, scrolls sideways as far as its widest line reaches, keeps the file each line names
// and puts the selected lines on the clipboard. The list box belongs to its parent window and
// must outlive this object.
class LogList {
  public:
    explicit LogList(HWND list_box) : list_(list_box) {}

    // Appends `line`, its kind kept as the item's data, and selects nothing. When the line
    // before it was in view, the new one is brought into view too; a user who scrolled up to
    // read an earlier line stays there.
    void Add(const LogLine& line);
    // Brings the last line into view, as when the user scrolls to the end.
    void ShowEnd() const;
    // Measures every line again: the list box's font changed (a new dpi).
    void FontChanged();
    // Shows `text` in place of the newest "..." line, the one a run's walk is under way on;
    // nothing when there is none.
    void ShowProgress(const std::string& text);

    // Draws one line (WM_DRAWITEM): its kind's colour, the selection's when selected.
    void Draw(const DRAWITEMSTRUCT& item) const;
    // The file or folder line `index` names; empty for none or no such line.
    std::string Target(int index) const;
    // The line with the focus rectangle (the one Enter acts on); -1 when there are no lines.
    int CaretLine() const;
    // A key pressed in the list box, as WM_VKEYTOITEM tells it: Ctrl+C and Ctrl+Insert copy the
    // selected lines, Ctrl+A selects every line. True when the key was one of these.
    bool HandleKey(UINT virtual_key) const;
    // The selected lines in their order, each ended by CR LF; empty when none is selected.
    std::wstring SelectedText() const;
    // Puts SelectedText on the clipboard as Unicode text. False when nothing is selected or
    // another program keeps the clipboard open.
    bool CopySelection() const;

  private:
    bool LastLineInView() const;
    std::wstring Line(int index) const;
    // Lets the list box scroll sideways to `width` pixels, when that is wider than before.
    void Widen(int width);

    struct Entry {
        LogKind kind;
        std::string target;
    };

    HWND list_;
    std::vector<Entry> entries_;  // one per line, in the list box's order
    int progress_line_ = -1;
    int widest_ = 0;
};

}  // namespace velmora::win32
