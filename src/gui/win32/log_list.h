#pragma once

#include <windows.h>

#include <string>

#include "run/log_line.h"

namespace velmora::win32 {

// The result log's list box (LBS_EXTENDEDSEL, LBS_WANTKEYBOARDINPUT, WS_HSCROLL): it follows
// its newest line, scrolls sideways as far as its widest line reaches, and puts the selected
// lines on the clipboard. The list box belongs to its parent window and must outlive this
// object.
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

    HWND list_;
    int widest_ = 0;
};

}  // namespace velmora::win32
