#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velmora::win32 {

// Every modal message box of the window goes through here, so a test can answer a box in
// advance instead of blocking on it. Everything runs on the window's thread.
class MessageBoxes {
  public:
    // A box that was answered in advance, as it would have been shown.
    struct Answered {
        HWND owner;
        std::string caption;
        std::string text;
        UINT type;  // MB_ flags
    };

    // MessageBoxW with `owner`, `text`, `caption` and `type`; returns the button pressed
    // (IDOK, IDCANCEL, ...).
    static int Show(HWND owner, const std::string& text, const std::string& caption, UINT type);

    // The next box returns `answer` at once without showing.
    static void SetNextAnswer(int answer);
    // Every box with no next answer returns `answer` at once; 0 shows boxes again.
    static void SetDefaultAnswer(int answer);
    // The boxes answered in advance since the last call, oldest first.
    static std::vector<Answered> TakeAnswered();
};

}  // namespace velmora::win32
