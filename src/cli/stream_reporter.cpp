#include "cli/stream_reporter.h"

#include <string_view>

#include "text/escaped_text.h"
#include "text/text.h"
#include "texts/command_line.h"

namespace velmora::cli {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
// The walk calls Progress after every entry, faster than the clock is worth reading: it is
// read on every this many calls only (a fraction of a millisecond's walk).
constexpr unsigned kCallsPerClockRead = 256;

// Characters a terminal shows for UTF-8 text: every byte that does not continue a sequence.
std::size_t ScreenWidth(std::string_view text) {
    std::size_t width = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

}  // namespace

void StreamReporter::AddLogLine(const LogLine& line) {
    const bool to_err = line.kind != LogKind::kInformation;
    if (settings_.quiet && !to_err) return;
    EraseProgress();
    std::ostream& stream = to_err ? err_ : out_;
    // Lines name folders and files: what they hold is shown, never obeyed. Flushed at once:
    // "..." should be on screen while a long walk runs.
    stream << EscapeControlCharacters(line.text) << '\n' << std::flush;
}

void StreamReporter::Progress(const WalkProgress& progress) {
    if (!settings_.progress) return;
    if (calls_until_clock_ > 0) {
        --calls_until_clock_;
        return;
    }
    calls_until_clock_ = kCallsPerClockRead - 1;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_redraw_) return;
    next_redraw_ = now + kRedrawInterval;
    const std::string line =
        FillTemplate(texts::kProgress, {progress.folders_read, progress.pages_found});
    // Counts only grow, so the new line covers the last one.
    err_ << '\r' << line << std::flush;
    progress_width_ = ScreenWidth(line);
}

void StreamReporter::EraseProgress() {
    if (progress_width_ == 0) return;
    err_ << '\r' << std::string(progress_width_, ' ') << '\r' << std::flush;
    progress_width_ = 0;
}

}  // namespace velmora::cli
