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

    bool operator==(const LogLine&) const = default;
};

// A line of each kind.
inline LogLine InformationLine(std::string text) {
    return {LogKind::kInformation, std::move(text)};
}
inline LogLine WarningLine(std::string text) { return {LogKind::kWarning, std::move(text)}; }
inline LogLine ErrorLine(std::string text) { return {LogKind::kError, std::move(text)}; }

}  // namespace velmora
