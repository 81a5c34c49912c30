#pragma once

namespace velmora {

// The title the user sees: the window caption, the taskbar and the error report's caption.
inline constexpr char kApplicationTitle[] = "Norvane";
// The names QSettings files the program's settings under.
inline constexpr char kOrganizationName[] = "Kestrune";
inline constexpr char kApplicationName[] = "Velmora";

}  // namespace velmora
