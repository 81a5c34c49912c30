// velmora-screenshot OUTPUT.bmp FOLDER REGISTRY_PATH PROFILE SITE_URL [OPTIONS.bmp]
//
// Shows the window over the settings at HKEY_CURRENT_USER\REGISTRY_PATH, runs PROFILE on FOLDER
// and SITE_URL as a user would, and writes what the screen shows of the window, frame included,
// as a 24-bit BMP; with OPTIONS.bmp, then the options dialog the same way. For the pictures in
// the README; scripts/screenshot-windows drives it.

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/win32/message_loop.h"
#include "gui/win32/options_dialog.h"
#include "gui/win32/t_main_fm.h"
#include "platform/utf16.h"
#include "settings/registry/registry_store.h"

namespace {

using velmora::FromWide;

// Runs the thread's messages for `milliseconds`, so that the window paints.
void Settle(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        velmora::win32::RunPendingMessages(nullptr);
        Sleep(10);
    }
}

template <typename T>
void Put(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
}

bool WriteScreenBitmap(const RECT& rect, const std::wstring& path) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const std::uint32_t row = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
    const std::uint32_t size = row * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> file = {'B', 'M'};
    Put<std::uint32_t>(file, 14 + 40 + size);
    Put<std::uint32_t>(file, 0);
    Put<std::uint32_t>(file, 14 + 40);
    const auto* header = reinterpret_cast<const std::uint8_t*>(&info.bmiHeader);
    file.insert(file.end(), header, header + 40);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    file.insert(file.end(), pixels, pixels + size);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6 && argc != 7) {
        std::fputs(
            "usage: velmora-screenshot OUTPUT.bmp FOLDER REGISTRY_PATH PROFILE SITE_URL "
            "[OPTIONS.bmp]\n",
            stderr);
        return 2;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    using velmora::Field;
    velmora::win32::TMainFM form(std::make_unique<velmora::win32::RegistryStore>(
        HKEY_CURRENT_USER, "HKEY_CURRENT_USER", FromWide(argv[3])));
    form.Show();
    SetWindowTextW(form.Control("cbPart"), argv[4]);
    form.SetFieldText(Field::kPath, FromWide(argv[2]));
    form.SetFieldText(Field::kSite, FromWide(argv[5]));
    SendMessageW(form.Control("btRun"), BM_CLICK, 0, 0);
    SetFocus(form.Control("btRun"));
    Settle(1500);
    RECT rect{};
    GetWindowRect(form.Handle(), &rect);
    bool written = WriteScreenBitmap(rect, argv[1]);
    if (argc == 7) {
        // A profile's options as a site owner might choose them: an XML list of the pages
        // search engines may index, with clean URLs and the page dates.
        velmora::ProfileOptions options;
        options.format = "xml";
        options.indexable = true;
        options.clean_urls = true;
        options.index_name = "index.htm";
        options.lastmod = "page,mtime";
        const std::wstring options_path = argv[6];
        velmora::win32::OptionsDialog::SetNextHook(
            [&written, &options_path](velmora::win32::OptionsDialog& dialog) {
                Settle(1000);
                RECT dialog_rect{};
                GetWindowRect(dialog.Handle(), &dialog_rect);
                written = WriteScreenBitmap(dialog_rect, options_path) && written;
                SendMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
            });
        form.EditOptions(options);
    }
    DestroyWindow(form.Handle());
    return written ? 0 : 1;
}
