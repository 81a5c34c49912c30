#include "cli/stream_reporter.h"

#include <string_view>

namespace velmora::cli {
namespace {

constexpr std::string_view kErrorPrefix = "Ошибка: ";
constexpr std::string_view kWarningPrefix = "Предупреждение: ";

}  // namespace

void StreamReporter::AddLogLine(const std::string& line) {
    const bool is_error = line.starts_with(kErrorPrefix);
    refused_ = refused_ || is_error;
    std::ostream& stream = is_error || line.starts_with(kWarningPrefix) ? err_ : out_;
    // Flushed at once: "..." should be on screen while a long walk runs.
    stream << line << '\n' << std::flush;
}

}  // namespace velmora::cli
