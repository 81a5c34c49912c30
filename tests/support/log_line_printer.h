#pragma once

#include <ostream>

#include "run/log_line.h"

namespace velmora {

// Lets a failed expectation show a log line as "warning: Предупреждение: ..." rather than as
// raw bytes.
inline void PrintTo(LogKind kind, std::ostream* out) {
    switch (kind) {
        case LogKind::kInformation:
            *out << "information";
            return;
        case LogKind::kWarning:
            *out << "warning";
            return;
        case LogKind::kError:
            *out << "error";
            return;
    }
    *out << "kind " << static_cast<int>(kind);
}

inline void PrintTo(const LogLine& line, std::ostream* out) {
    PrintTo(line.kind, out);
    *out << ": " << line.text;
    if (!line.target.empty()) *out << " [" << line.target << "]";
}

}  // namespace velmora
