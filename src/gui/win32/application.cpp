#include "gui/win32/application.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <memory>

#include "app/main_fm_design.h"
#include "gui/win32/message_boxes.h"
#include "gui/win32/message_loop.h"
#include "gui/win32/t_main_fm.h"
#include "settings/registry/registry_store.h"

namespace velmora::win32 {

int RunApplication(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder picker and the folder field's completion are COM objects of this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    struct ComScope {
        bool initialised;
        ~ComScope() {
            if (initialised) CoUninitialize();
        }
    } const com_scope{SUCCEEDED(com)};
    try {
        TMainFM MainFM(std::make_unique<RegistryStore>(), instance);
        MainFM.OnDestroyed([] { PostQuitMessage(0); });
        MainFM.Show();
        return RunMessageLoop(MainFM.Handle());
    } catch (const std::exception& error) {
        MessageBoxes::Show(nullptr, error.what(), kMainFmCaption, MB_OK | MB_ICONERROR);
        return 1;
    }
}

}  // namespace velmora::win32
