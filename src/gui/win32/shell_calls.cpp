#include "gui/win32/shell_calls.h"

#include <shellapi.h>
#include <shobjidl.h>

#include <memory>
#include <utility>

#include "platform/utf16.h"
#include "platform/windows_error.h"
#include "texts/window.h"

namespace velmora::win32 {
namespace {

struct Replacements {
    ShellCalls::Opener opener;
    ShellCalls::Picker picker;
};
Replacements& Replaced() {
    static Replacements replacements;
    return replacements;
}

struct ComReleaser {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, ComReleaser>;

struct CoTaskFreer {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

std::optional<std::wstring> ShowPicker(HWND owner, const std::wstring& initial) {
    IFileOpenDialog* raw = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(&raw)))) {
        return std::nullopt;
    }
    const ComPtr<IFileOpenDialog> dialog(raw);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(ToWide(texts::kBrowseFolderCaption).c_str());
    const DWORD attributes =
        initial.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(initial.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        IShellItem* folder = nullptr;
        if (SUCCEEDED(SHCreateItemFromParsingName(initial.c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, too
    IShellItem* chosen_raw = nullptr;
    if (FAILED(dialog->GetResult(&chosen_raw))) return std::nullopt;
    const ComPtr<IShellItem> chosen(chosen_raw);
    wchar_t* path_raw = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path_raw))) return std::nullopt;
    const std::unique_ptr<wchar_t, CoTaskFreer> path(path_raw);
    return std::wstring(path.get());
}

}  // namespace

std::string ShellCalls::Open(HWND owner, const std::wstring& path) {
    if (Replaced().opener) return Replaced().opener(path);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The window says why in its log, so the shell shows no box of its own.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) return {};
    return platform::SystemMessage(GetLastError());
}

std::optional<std::wstring> ShellCalls::PickFolder(HWND owner, const std::wstring& initial) {
    if (Replaced().picker) return Replaced().picker(initial);
    return ShowPicker(owner, initial);
}

void ShellCalls::SetOpener(Opener opener) { Replaced().opener = std::move(opener); }

void ShellCalls::SetPicker(Picker picker) { Replaced().picker = std::move(picker); }

}  // namespace velmora::win32
