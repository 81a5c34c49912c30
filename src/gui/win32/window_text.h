#pragma once

#include <windows.h>

#include <string>

namespace velmora::win32 {

// A window's text (an edit's, a combo box's, a caption).
std::wstring WindowText(HWND window);
// The text of item `index` of a combo box's list; empty when there is no such item.
std::wstring ComboItem(HWND combo, int index);

}  // namespace velmora::win32
