#pragma once

namespace velmora {

// The names QSettings files the program's settings under.
inline constexpr char kOrganizationName[] = "Kestrune";
inline constexpr char kApplicationName[] = "Velmora";

}  // namespace velmora
