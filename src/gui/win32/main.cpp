#include <windows.h>

#include "gui/win32/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
    return velmora::win32::RunApplication(instance);
}
