#include "gui/win32/log_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/utf16.h"

namespace velmora::win32 {
namespace {

// A device context of the list box with the list box's font in it, to measure lines.
class LineMeter {
  public:
    explicit LineMeter(HWND list) : list_(list), dc_(GetDC(list)) {
        if (dc_ == nullptr) return;
        const auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
        if (font != nullptr) old_font_ = SelectObject(dc_, font);
        // The list box draws a line a little in from its left edge: a character's room at the
        // end keeps the last letter clear of the frame.
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc_, &metrics)) spare_ = metrics.tmAveCharWidth;
    }
    ~LineMeter() {
        if (dc_ == nullptr) return;
        if (old_font_ != nullptr) SelectObject(dc_, old_font_);
        ReleaseDC(list_, dc_);
    }
    LineMeter(const LineMeter&) = delete;
    LineMeter& operator=(const LineMeter&) = delete;

    // The room `text` takes on a line; 0 when it cannot be measured.
    int Width(const std::wstring& text) const {
        SIZE size{};
        if (dc_ == nullptr ||
            !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size)) {
            return 0;
        }
        return size.cx + spare_;
    }

  private:
    HWND list_;
    HDC dc_;
    HGDIOBJ old_font_ = nullptr;
    int spare_ = 0;
};

// The clipboard, open for this program while the object lives.
class OpenClipboardScope {
  public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    bool open() const { return open_; }

  private:
    bool open_;
};

struct GlobalFreer {
    void operator()(HGLOBAL memory) const noexcept { GlobalFree(memory); }
};
using UniqueHglobal = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalFreer>;

// `text` with its final NUL in movable global memory, as the clipboard takes it.
UniqueHglobal GlobalText(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return memory;
    void* target = GlobalLock(memory.get());
    if (target == nullptr) return nullptr;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());
    return memory;
}

// The Linux log's colours (gui/qt/log_line_item.cpp): darker on a light background, lighter on
// a dark one (a high-contrast theme).
COLORREF KindColour(LogKind kind) {
    const auto lightness = [](COLORREF colour) {
        return GetRValue(colour) * 299 + GetGValue(colour) * 587 + GetBValue(colour) * 114;
    };
    const bool dark =
        lightness(GetSysColor(COLOR_WINDOW)) < lightness(GetSysColor(COLOR_WINDOWTEXT));
    switch (kind) {
        case LogKind::kError:
            return dark ? RGB(0xFF, 0x8A, 0x80) : RGB(0xB0, 0x00, 0x20);
        case LogKind::kWarning:
            return dark ? RGB(0xFF, 0xC8, 0x6B) : RGB(0x8A, 0x50, 0x00);
        case LogKind::kInformation:
            break;
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

constexpr char kWalkLine[] = "...";

bool ControlKeyDown() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

}  // namespace

void LogList::Add(const LogLine& line) {
    const bool follow = LastLineInView();
    const std::wstring text = ToWide(line.text);
    // LB_ADDSTRING on a list box without LBS_SORT appends, and neither selects nor scrolls.
    const LRESULT index =
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return;
    SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(line.kind));
    entries_.resize(static_cast<std::size_t>(index));
    entries_.push_back({line.kind, line.target});
    if (line.text == kWalkLine) progress_line_ = static_cast<int>(index);
    Widen(LineMeter(list_).Width(text));
    if (follow) ShowEnd();
}

void LogList::ShowEnd() const {
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    // The list box scrolls as far towards the asked line as its end allows: the last line
    // comes to the bottom.
    if (count > 0) SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

void LogList::FontChanged() {
    const LineMeter meter(list_);
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, meter.Width(Line(i)));
    widest_ = widest;
    SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
}

void LogList::ShowProgress(const std::string& text) {
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    if (progress_line_ < 0 || progress_line_ >= count) return;
    const std::wstring line = ToWide(text);
    const auto index = static_cast<WPARAM>(progress_line_);
    const LRESULT data = SendMessageW(list_, LB_GETITEMDATA, index, 0);
    const LRESULT selected = SendMessageW(list_, LB_GETSEL, index, 0);
    const LRESULT top = SendMessageW(list_, LB_GETTOPINDEX, 0, 0);
    // The list box has no call that replaces a line's text: the line is taken out and put
    // back, with its data, selection and the view kept.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_DELETESTRING, index, 0);
    SendMessageW(list_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(list_, LB_SETITEMDATA, index, data);
    if (selected > 0) SendMessageW(list_, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
    SendMessageW(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    Widen(LineMeter(list_).Width(line));
}

void LogList::Draw(const DRAWITEMSTRUCT& item) const {
    if (item.itemID == static_cast<UINT>(-1)) {
        // An empty list box with the focus: only the focus rectangle.
        if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const LogKind kind =
        item.itemID < entries_.size() ? entries_[item.itemID].kind : LogKind::kInformation;
    RECT rect = item.rcItem;
    FillRect(item.hDC, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : KindColour(kind));
    const std::wstring text = Line(static_cast<int>(item.itemID));
    rect.left += 2;  // where the list box itself draws a line
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
}

std::string LogList::Target(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<std::size_t>(index)].target;
}

int LogList::CaretLine() const {
    const LRESULT caret = SendMessageW(list_, LB_GETCARETINDEX, 0, 0);
    return caret == LB_ERR ? -1 : static_cast<int>(caret);
}

bool LogList::HandleKey(UINT virtual_key) const {
    if (!ControlKeyDown()) return false;
    if (virtual_key == 'C' || virtual_key == VK_INSERT) {
        CopySelection();
        return true;
    }
    if (virtual_key == 'A') {
        const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
        if (count > 0) SendMessageW(list_, LB_SELITEMRANGEEX, 0, count - 1);
        return true;
    }
    return false;
}

std::wstring LogList::SelectedText() const {
    const LRESULT count = SendMessageW(list_, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return {};
    std::vector<int> indexes(static_cast<std::size_t>(count));
    const LRESULT got = SendMessageW(list_, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                     reinterpret_cast<LPARAM>(indexes.data()));
    indexes.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    std::wstring text;
    for (const int index : indexes) text += Line(index) + L"\r\n";
    return text;
}

bool LogList::CopySelection() const {
    const std::wstring text = SelectedText();
    if (text.empty()) return false;
    UniqueHglobal memory = GlobalText(text);
    const OpenClipboardScope clipboard(list_);
    if (!memory || !clipboard.open() || !EmptyClipboard()) return false;
    if (SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr) return false;
    memory.release();  // the clipboard's now
    return true;
}

bool LogList::LastLineInView() const {
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    if (count <= 0) return true;
    RECT line{};
    RECT client{};
    if (SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                     reinterpret_cast<LPARAM>(&line)) == LB_ERR ||
        !GetClientRect(list_, &client)) {
        return true;
    }
    return line.top < client.bottom && line.bottom > client.top;
}

std::wstring LogList::Line(int index) const {
    const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    return text;
}

void LogList::Widen(int width) {
    if (width <= widest_) return;
    widest_ = width;
    SendMessageW(list_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_), 0);
}

}  // namespace velmora::win32
