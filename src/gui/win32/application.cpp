#include "gui/win32/application.h"

#include <commctrl.h>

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
