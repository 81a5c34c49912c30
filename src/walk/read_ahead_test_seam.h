#pragma once

// Included by tests only: the walk's read-ahead made to run on any disk, however fast.

namespace velmora {

// Read-ahead starts at the first folder and never pauses (true), or follows the measured read
// times (false, the default).
void AlwaysReadAhead(bool always) noexcept;

}  // namespace velmora
