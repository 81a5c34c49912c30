#pragma once

// Included by tests only: the walk's read-ahead made to run on any disk and any processor
// count, or never.

namespace velmora {

enum class ReadAheadForTests {
    kMeasured,  // as in the program: once the walk is large or its reads are slow
    kAlways,    // from the first folder, never pausing
    kNever,     // the walk reads every folder itself
};

void SetReadAheadForTests(ReadAheadForTests mode) noexcept;

}  // namespace velmora
