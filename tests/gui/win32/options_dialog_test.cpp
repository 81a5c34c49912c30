/*
 * Drives the options dialog with window messages and checks what its controls show, what it gives
 * back and what reaches the registry. Some tests build the dialog on a form's handle and read it
 * with Chosen(), without running its loop. Others open it through the form, by EditOptions or the
 * btOptions button, and act on it from a hook. That hook has to be set before the opening call,
 * because the test gets control back only once the dialog has closed.
 */
#include "gui/win32/options_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_fm_design.h"
#include "gui/win32/dpi.h"
#include "platform/utf16.h"
#include "window_fixture.h"

namespace velmora::testing {
namespace {

using win32::OptionsDialog;

// Compared with BST_CHECKED rather than with zero, so an indeterminate box would count as not
// ticked.
bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The slash needs clean_urls on beside it: Chosen() drops a slash without clean URLs, and the
// round trip below would then not compare equal. Clean URLs also keep chSlash enabled for the tab
// order test.
ProfileOptions EveryOptionChanged() {
    ProfileOptions options;
    options.format = "xml";
    options.lastmod = "page,git,mtime";
    options.exclusions = "|_vti_|";
    options.index_name = "index.html";
    options.indexable = true;
    options.clean_urls = true;
    options.slash = true;
    options.robots_txt = true;
    options.split = true;
    options.sort = true;
    options.ascii = true;
    return options;
}

TEST_F(WindowTest, OptionsDialogShowsTheOptionsAndGivesThemBack) {
    ProfileOptions text_no_dates;
    text_no_dates.format = "txt";
    text_no_dates.lastmod = "none";
    text_no_dates.exclusions = "";
    ProfileOptions typed_order;  // an order velmora-list takes but the list does not offer
    typed_order.lastmod = "git,page";
    ProfileOptions later_format;  // written by hand or by a later version
    later_format.format = "json";
    const struct {
        const char* what;
        ProfileOptions options;
        // Zero-based selection expected in cbFormat: txt is item 1 and xml item 2, while the
        // unknown "json" is expected at 3, just past them.
        int format_item;
    } cases[] = {
        {"a profile stored before the options", ProfileOptions{}, 0},
        {"every option changed", EveryOptionChanged(), 2},
        {"text without dates, nothing excluded", text_no_dates, 1},
        {"a lastmod order of its own", typed_order, 0},
        {"a format this window does not know", later_format, 3},
    };
    const auto form = MakeForm();
    for (const auto& c : cases) {
        OptionsDialog dialog(form->Handle(), c.options);
        EXPECT_EQ(SendMessageW(dialog.Control("cbFormat"), CB_GETCURSEL, 0, 0), c.format_item)
            << c.what;
        EXPECT_EQ(Text(dialog.Control("cbLastmod")), c.options.lastmod) << c.what;
        EXPECT_EQ(Text(dialog.Control("edExclusions")), c.options.exclusions) << c.what;
        EXPECT_EQ(Text(dialog.Control("edIndex")), c.options.index_name) << c.what;
        EXPECT_EQ(Checked(dialog.Control("chIndexable")), c.options.indexable) << c.what;
        EXPECT_EQ(Checked(dialog.Control("chSplit")), c.options.split) << c.what;
        // Nothing was touched, so the dialog must give back equal options, even a lastmod order or
        // a format that its lists do not offer. Otherwise a plain OK would alter the profile.
        EXPECT_EQ(dialog.Chosen(), c.options) << c.what;
    }
}

TEST_F(WindowTest, OptionsDialogOffersTheSlashOnlyWithCleanUrls) {
    const auto form = MakeForm();
    OptionsDialog dialog(form->Handle(), ProfileOptions{});
    HWND clean = dialog.Control("chCleanUrls");
    HWND slash = dialog.Control("chSlash");
    EXPECT_FALSE(IsWindowEnabled(slash));

    // BM_CLICK acts as a mouse click and notifies the dialog, which is what enables the slash.
    // BM_SETCHECK would only change the tick.
    SendMessageW(clean, BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(slash));
    SendMessageW(slash, BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog.Chosen().clean_urls);
    EXPECT_TRUE(dialog.Chosen().slash);

    // Clean URLs off again: the slash, still ticked but greyed, is not chosen.
    SendMessageW(clean, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(slash));
    EXPECT_TRUE(Checked(slash));
    EXPECT_FALSE(dialog.Chosen().clean_urls);
    EXPECT_FALSE(dialog.Chosen().slash);
}

// Runs the window's options dialog with `keys` pressed in it: each pair is a message (WM_CHAR,
// WM_SYSCHAR, WM_KEYDOWN) and its key, posted to the control with the focus and passed through
// the dialog's own loop, as a person's typing is.
std::optional<ProfileOptions> EditWithKeys(win32::TMainFM& form, const ProfileOptions& current,
                                           std::vector<std::pair<UINT, WPARAM>> keys,
                                           bool* owner_was_disabled = nullptr) {
    // The hook runs while EditOptions below is still on the stack, so the references to the form
    // and the flag stay valid.
    OptionsDialog::SetNextHook([&form, keys, owner_was_disabled](OptionsDialog& dialog) {
        // Read while the dialog is open, since a modal dialog disables its owner only for that
        // time.
        if (owner_was_disabled != nullptr) *owner_was_disabled = !IsWindowEnabled(form.Handle());
        // The keys go to whatever GetFocus returns, so the dialog needs the focus before the first
        // one.
        SetForegroundWindow(dialog.Handle());
        for (const auto& [message, key] : keys) {
            // Each key once the ones before it are done: the focus may have moved.
            MSG msg{GetFocus(), message, key, 0, 0, {}};
            // IsDialogMessageW translates and dispatches what it handles by itself. Only a message
            // it turns down goes on to the two calls below; otherwise one key could act twice.
            if (!IsDialogMessageW(dialog.Handle(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    });
    // Returns after the dialog has closed, so the keys must end with one that closes it, Enter or
    // Esc here. An empty result means it was cancelled.
    return form.EditOptions(current);
}

// The order of the letters matters: the slash is greyed until clean URLs are ticked, and a
// disabled control does not answer its letter. Alt+Ч therefore comes before Alt+А.
TEST_F(WindowTest, OptionsDialogAnswersEnterEscAndAltLetters) {
    const auto form = MakeForm();
    bool owner_was_disabled = false;
    // Alt+R ticks the robots.txt line, Alt+Ч clean URLs, Alt+А then the slash; Enter is OK.
    // Each letter is sent in the case its label writes it: Windows matches either case, Wine
    // only that one for letters outside ASCII.
    std::optional<ProfileOptions> chosen = EditWithKeys(
        *form, ProfileOptions{},
        {{WM_SYSCHAR, L'r'}, {WM_SYSCHAR, L'Ч'}, {WM_SYSCHAR, L'а'}, {WM_KEYDOWN, VK_RETURN}},
        &owner_was_disabled);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->robots_txt);
    EXPECT_TRUE(chosen->clean_urls);
    EXPECT_TRUE(chosen->slash);
    EXPECT_TRUE(owner_was_disabled);
    // The owner must take input again after the dialog, or the main window would stay dead to the
    // user.
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));

    // Alt+К goes to the exclusion list (its label's letter); the typing replaces it. Esc
    // cancels, whatever was changed.
    EXPECT_EQ(EditWithKeys(*form, ProfileOptions{},
                           {{WM_SYSCHAR, L'к'}, {WM_CHAR, L'x'}, {WM_KEYDOWN, VK_ESCAPE}}),
              std::nullopt);
    // The same typing with Enter in place of Esc. It proves that the "x" does reach the list, so
    // the cancelled call above had a real change to throw away.
    chosen = EditWithKeys(*form, ProfileOptions{},
                          {{WM_SYSCHAR, L'к'}, {WM_CHAR, L'x'}, {WM_KEYDOWN, VK_RETURN}});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->exclusions, "x");
    EXPECT_FALSE(chosen->clean_urls);
}

// A refused OK must leave the dialog open with the error shown and the focus on the field to
// correct. The hook makes one refused and one accepted attempt, since EditOptions returns only
// after the second.
TEST_F(WindowTest, OptionsDialogKeepsLastmodSourcesTheRunCannotReadFromOk) {
    const auto form = MakeForm();
    HWND error = nullptr;
    HWND still_open = nullptr;
    OptionsDialog::SetNextHook([&](OptionsDialog& dialog) {
        HWND lastmod = dialog.Control("cbLastmod");
        error = dialog.Control("lbLastmodError");
        EXPECT_FALSE(IsWindowVisible(error));
        SetWindowTextW(lastmod, L"page,date");
        SendMessageW(dialog.Control("btOk"), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowVisible(error)) << "OK says why it does nothing";
        // In a combo box with an edit the focus sits in that child window, so either handle is
        // right.
        EXPECT_TRUE(GetFocus() == lastmod || IsChild(lastmod, GetFocus()));
        still_open = dialog.Handle();
        // Typed again as the run reads them: OK takes them.
        Type(lastmod, " git, mtime ");
        // The error goes away with the typing, before OK is pressed again.
        EXPECT_FALSE(IsWindowVisible(error));
        SendMessageW(dialog.Control("btOk"), BM_CLICK, 0, 0);
    });
    const std::optional<ProfileOptions> chosen = form->EditOptions(ProfileOptions{});
    EXPECT_NE(still_open, nullptr);
    ASSERT_TRUE(chosen.has_value());
    // " git, mtime " comes back without its outer spaces, but the one after the comma is kept.
    EXPECT_EQ(chosen->lastmod, "git, mtime");
}

TEST_F(WindowTest, OptionsButtonStoresTheChosenOptionsWithTheProfile) {
    const auto form = MakeForm();
    bool shown = false;
    OptionsDialog::SetNextHook([&shown](OptionsDialog&) { shown = true; });
    Click(form->Control("btOptions"));
    EXPECT_FALSE(shown) << "no profile in the box: no dialog";
    EXPECT_EQ(LogLines(*form).back(), "Ошибка: не выбрана часть.");
    // No dialog has used the hook up to here, so it is still set. Clearing it keeps it from
    // running in a later dialog.
    OptionsDialog::SetNextHook(nullptr);

    // A saved profile, picked in the box.
    Type(form->Control("edPath"), "C:\\Site");
    Click(form->Control("btSave"));
    // The name made from the path is also the registry section read below, Part\c-site.
    ASSERT_EQ(Text(form->Control("cbPart")), "c-site");
    OptionsDialog::SetNextHook([](OptionsDialog& dialog) {
        SendMessageW(dialog.Control("chSplit"), BM_CLICK, 0, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so this choice counts only if the dialog reads the
        // box itself on OK.
        SendMessageW(dialog.Control("cbFormat"), CB_SETCURSEL, 2, 0);  // XML
        SendMessageW(dialog.Control("btOk"), BM_CLICK, 0, 0);
    });
    Click(form->Control("btOptions"));
    // Stored at once, where velmora-list --profile reads them.
    const RawValue split = ReadRaw("Part\\c-site", kOptionSplitName);
    EXPECT_NE(split.type, static_cast<DWORD>(REG_NONE));
    // ReadRaw gives empty data for a missing value, so this has to stop the test before data[0] is
    // read.
    ASSERT_FALSE(split.data.empty());
    EXPECT_EQ(split.data[0], 1);
    const RawValue format = ReadRaw("Part\\c-site", kOptionFormatName);
    EXPECT_EQ(format.type, static_cast<DWORD>(REG_SZ));
    // The bytes are UTF-16 and may include the terminating null: "xml" with it is 8 bytes, or 4
    // units. Hence the search below instead of a comparison.
    const std::wstring format_text(reinterpret_cast<const wchar_t*>(format.data.data()),
                                   format.data.size() / sizeof(wchar_t));
    EXPECT_NE(format_text.find(L"xml"), std::wstring::npos);

    // Cancel stores nothing.
    OptionsDialog::SetNextHook([](OptionsDialog& dialog) {
        // The box is changed before Cancel, so equal bytes afterwards mean that the change was
        // dropped, not that there was none.
        SendMessageW(dialog.Control("chSplit"), BM_CLICK, 0, 0);
        SendMessageW(dialog.Control("btCancel"), BM_CLICK, 0, 0);
    });
    Click(form->Control("btOptions"));
    EXPECT_EQ(ReadRaw("Part\\c-site", kOptionSplitName).data, split.data);
}

TEST_F(WindowTest, OptionsDialogTabsThroughItsControlsInTheirOrder) {
    const auto form = MakeForm();
    // GetNextDlgTabItem skips disabled controls, so clean URLs must be on for chSlash to have its
    // place in the round.
    OptionsDialog dialog(form->Handle(), EveryOptionChanged());
    const std::vector<std::string> round = {
        "cbFormat",  "chIndexable",  "chCleanUrls", "chSlash", "edIndex",
        "cbLastmod", "edExclusions", "chRobotsTxt", "chSplit", "chSort",
        "chAscii",   "btOk",         "btCancel"};
    HWND control = dialog.Control(round.front());
    for (std::size_t i = 1; i <= round.size(); ++i) {
        control = GetNextDlgTabItem(dialog.Handle(), control, FALSE);
        // The modulo closes the circle: with 13 controls, i = 1 expects chIndexable and i = 13
        // expects round[0], so Tab on btCancel leads back to cbFormat.
        EXPECT_EQ(control, dialog.Control(round[i % round.size()])) << "after " << round[i - 1];
    }
}

TEST_F(WindowTest, OptionsDialogFitsSmallScreensAndItsTextsFitTheirControls) {
    // 1366 x 768 at 96 dpi and 1280 x 800 at 144 dpi, less a taskbar of 48 pixels.
    const struct {
        UINT dpi;
        SIZE work_area;
    } screens[] = {{96, {1366, 720}}, {144, {1280, 752}}};
    for (const auto& screen : screens) {
        // Asked by dpi without a window, so both screens can be checked whatever display the tests
        // run on.
        const SIZE outer = OptionsDialog::OuterSize(screen.dpi);
        EXPECT_LE(outer.cx, screen.work_area.cx) << screen.dpi;
        EXPECT_LE(outer.cy, screen.work_area.cy) << screen.dpi;
    }

    const auto form = MakeForm();
    OptionsDialog dialog(form->Handle(), ProfileOptions{});
    RECT client{};
    GetClientRect(dialog.Handle(), &client);
    // Room a check box needs beside its label: the width of a check mark and 8 pixels more.
    const int check_room = GetSystemMetrics(SM_CXMENUCHECK) + 8;
    for (HWND control = GetWindow(dialog.Handle(), GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        const DesignRect place = PlaceOf(control);
        EXPECT_GE(place.left, 0);
        EXPECT_LE(place.left + place.width, client.right) << Text(control);
        wchar_t class_name[16] = {};
        GetClassNameW(control, class_name, 16);
        // The text of these two is content that can scroll, not a label that has to fit.
        if (std::wstring(class_name) == L"ComboBox" || std::wstring(class_name) == L"Edit")
            continue;
        // The text as drawn (the "&" only underlines), in the control's font.
        std::wstring text = ToWide(Text(control));
        std::erase(text, L'&');
        // A fresh DC has the system font selected, so the control's own font goes in before
        // measuring. The old one is put back before the DC is released.
        HDC dc = GetDC(control);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        const bool check_box =
            (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        // With a check mark 15 pixels wide, check_room is 23, so a label of 200 pixels needs a
        // check box at least 223 wide.
        EXPECT_LE(extent.cx + (check_box ? check_room : 0), place.width) << Text(control);
    }
}

}  // namespace
}  // namespace velmora::testing
