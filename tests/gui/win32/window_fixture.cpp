#include "window_fixture.h"

#include <objbase.h>

#include <algorithm>

#include "gui/win32/message_loop.h"
#include "platform/utf16.h"
#include "settings/registry/registry_store.h"

namespace velmora::testing {

WindowTest::WindowTest() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    win32::MessageBoxes::SetDefaultAnswer(IDOK);
}

WindowTest::~WindowTest() {
    CoUninitialize();
    win32::MessageBoxes::TakeAnswered();
    win32::MessageBoxes::SetNextAnswer(0);
}

std::unique_ptr<win32::TMainFM> WindowTest::MakeForm(bool show, ListRun list_run) const {
    auto form = std::make_unique<win32::TMainFM>(
        std::make_unique<win32::RegistryStore>(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", key_.Path()),
        GetModuleHandleW(nullptr), std::move(list_run));
    if (show) form->Show();
    Pump();
    return form;
}

void WindowTest::Close(win32::TMainFM& form) {
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    Pump();
}

bool WindowTest::WaitForRun(const win32::TMainFM& form) {
    // Generous: the bound only keeps a broken run from hanging the tests.
    const ULONGLONG give_up = GetTickCount64() + 60'000;
    while (form.Handle() != nullptr && form.Running()) {
        if (GetTickCount64() > give_up) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    Pump();
    return true;
}

void WindowTest::Pump() { win32::RunPendingMessages(nullptr); }

std::string WindowTest::Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return FromWide(text);
}

void WindowTest::Type(HWND window, const std::string& text) {
    // A combo box takes its typing in its edit. Keys go in as WM_CHAR, over the whole old text,
    // so the controls notify their parent as they do for a person typing.
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (edit == nullptr) edit = window;
    SendMessageW(edit, EM_SETSEL, 0, -1);
    const std::wstring wide = ToWide(text);
    if (wide.empty()) SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t unit : wide) SendMessageW(edit, WM_CHAR, unit, 0);
    Pump();
}

void WindowTest::Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
    Pump();
}

DesignRect WindowTest::PlaceOf(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SIZE WindowTest::ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

POINT WindowTest::FirstPlace(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    return {outer.left, outer.top};
}

RECT WindowTest::WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

POINT WindowTest::DesignPlaceOnScreen(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const RECT work = WorkArea(window);
    return {
        std::max(work.left, std::min<LONG>(kDesignLeft, work.right - (outer.right - outer.left))),
        std::max(work.top, std::min<LONG>(kDesignTop, work.bottom - (outer.bottom - outer.top)))};
}

// The pixels of a control's client area as it paints them.
std::vector<DWORD> WindowTest::Rendering(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    const SIZE size{client.right, client.bottom};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    std::vector<DWORD> rendering(pixels, pixels + size.cx * size.cy);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return rendering;
}

std::vector<std::string> WindowTest::LogLines(const win32::TMainFM& form) {
    HWND log = form.Control("lbResult");
    std::vector<std::string> lines;
    const LRESULT count = SendMessageW(log, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(
            static_cast<std::size_t>(SendMessageW(log, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) +
                1,
            L'\0');
        line.resize(static_cast<std::size_t>(SendMessageW(log, LB_GETTEXT, static_cast<WPARAM>(i),
                                                          reinterpret_cast<LPARAM>(line.data()))));
        lines.push_back(FromWide(line));
    }
    return lines;
}

WindowTest::RawValue WindowTest::ReadRaw(const std::string& section,
                                         const std::string& name) const {
    RawValue value;
    const std::wstring key = ToWide(key_.Path() + "\\" + section);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), ToWide(name).c_str(),
                     RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    value.data.resize(size);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return {};
    }
    // RegQueryValueExW, as any other program reading the settings would.
    RegQueryValueExW(opened, ToWide(name).c_str(), nullptr, &value.type, value.data.data(), &size);
    RegCloseKey(opened);
    value.data.resize(size);
    return value;
}

void WindowTest::WriteRaw(const std::string& section, const std::string& name, DWORD type,
                          const std::vector<BYTE>& data) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToWide(key_.Path() + "\\" + section).c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, ToWide(name).c_str(), 0, type, data.data(),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

}  // namespace velmora::testing
