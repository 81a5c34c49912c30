#pragma once

#include <string>
#include <utility>

namespace velmora {

// What a log line reports. Front ends choose the stream or the look from it, never from the
// line's words.
enum class LogKind {
    kInformation,  // work begun, results
    kWarning,      // the work went on, but something in it may not be what the user wants
    kError,        // the command refused its input or could not finish
};

// One line of a log: the text the user reads, and its kind.
struct LogLine {
    LogKind kind = LogKind::kInformation;
    std::string text;
    // The file or folder the line names first (the list a result line reports, the first page
    // a warning names), as a full path, for a window to open with the system's viewer; empty
    // when the line names none. A console shows only the text.
    std::string target = {};

    bool operator==(const LogLine&) const = default;
};

// A line of each kind.
inline LogLine InformationLine(std::string text, std::string target = {}) {
    return {LogKind::kInformation, std::move(text), std::move(target)};
}
inline LogLine WarningLine(std::string text, std::string target = {}) {
    return {LogKind::kWarning, std::move(text), std::move(target)};
}
inline LogLine ErrorLine(std::string text, std::string target = {}) {
    return {LogKind::kError, std::move(text), std::move(target)};
}

}  // namespace velmora
