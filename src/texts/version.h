#pragma once

// The version line both programs and the window's log open with: "Версия 1.2.3.4 от 05.06.2027".

namespace velmora::texts {

inline constexpr char kVersionPrefix[] = "Версия ";
inline constexpr char kBuiltOn[] = " от ";

}  // namespace velmora::texts
