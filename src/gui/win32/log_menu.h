#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velmora::win32 {

// The log's context menu: open the file a line names, open the folder that holds it, copy the
// selected lines. Shown through here so that a test can answer it in advance.
enum LogMenuCommand : int { kLogOpen = 40001, kLogOpenFolder, kLogCopy };

class LogMenu {
  public:
    struct Item {
        std::string text;
        bool enabled;
    };

    // Shows the menu at `point` (screen coordinates) and returns the command chosen, 0 for
    // none. Open and its folder are offered only with `has_target`, Copy only with
    // `has_selection`.
    static int Show(HWND owner, POINT point, bool has_target, bool has_selection);

    // For tests: the next menu returns `command` at once without showing.
    static void SetNextAnswer(int command);
    // The items of the last menu answered in advance.
    static std::vector<Item> LastItems();
};

}  // namespace velmora::win32
