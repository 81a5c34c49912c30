#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace velmora::win32 {

// The shell's services the window uses: a file or folder opened with its viewer, the folder
// picker. Both go through here so that a test can stand in for the shell (nothing opens, no
// dialog waits for a person). Everything runs on the window's thread, COM initialised.
class ShellCalls {
  public:
    using Opener = std::function<std::string(const std::wstring& path)>;
    using Picker = std::function<std::optional<std::wstring>(const std::wstring& initial)>;

    // Opens `path` as Explorer's "open" does (ShellExecuteExW); "" when it opened, else the
    // system's reason.
    static std::string Open(HWND owner, const std::wstring& path);
    // The folder chosen in the system's folder picker (IFileOpenDialog, FOS_PICKFOLDERS),
    // starting at `initial` when that is a folder; nullopt when cancelled or unavailable.
    static std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& initial);

    // For tests: replace the shell's calls; an empty function restores them.
    static void SetOpener(Opener opener);
    static void SetPicker(Picker picker);
};

}  // namespace velmora::win32
