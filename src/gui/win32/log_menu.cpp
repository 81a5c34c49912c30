/*
 * Builds the log's popup menu from one table of rows and hands the chosen command back as a return
 * value. A command set in advance replaces the real menu once, and the rows that menu would have
 * had are kept for LastItems.
 */
#include "gui/win32/log_menu.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/utf16.h"
#include "texts/window.h"

namespace velmora::win32 {
namespace {

struct Answers {
    int next = 0;
    std::vector<LogMenu::Item> last;
};
Answers& State() {
    static Answers answers;
    return answers;
}

struct MenuDestroyer {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using UniqueHmenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

}  // namespace

int LogMenu::Show(HWND owner, POINT point, bool has_target, bool has_selection) {
    const struct {
        int command;
        const char* text;
        bool enabled;
    } items[] = {
        {kLogOpen, texts::kOpenLogTarget, has_target},
        {kLogOpenFolder, texts::kOpenLogTargetFolder, has_target},
        {kLogCopy, texts::kCopyLogLines, has_selection},
    };
    Answers& state = State();
    // Zero stands for no waiting answer, so a dismissed menu cannot be set in advance. The
    // exchange uses the answer up, and the menu after it is shown for real.
    if (state.next != 0) {
        state.last.clear();
        for (const auto& item : items) state.last.push_back({item.text, item.enabled});
        return std::exchange(state.next, 0);
    }
    const UniqueHmenu menu(CreatePopupMenu());
    if (!menu) return 0;
    for (const auto& item : items) {
        AppendMenuW(menu.get(),
                    static_cast<UINT>(MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED)),
                    static_cast<UINT_PTR>(item.command), ToWide(item.text).c_str());
    }
    // With TPM_RETURNCMD the result is the chosen id, or 0 when the menu is dismissed;
    // TPM_NONOTIFY keeps the owner from getting menu messages.
    return TrackPopupMenu(menu.get(),
                          static_cast<UINT>(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY),
                          point.x, point.y, 0, owner, nullptr);
}

void LogMenu::SetNextAnswer(int command) { State().next = command; }

std::vector<LogMenu::Item> LogMenu::LastItems() { return State().last; }

}  // namespace velmora::win32
