#include "win32/application.h"

#include <commctrl.h>

#include <exception>
#include <memory>

#include "app/main_fm_design.h"
#include "win32/message_boxes.h"
#include "win32/message_loop.h"
#include "win32/registry_store.h"
#include "win32/t_main_fm.h"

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
