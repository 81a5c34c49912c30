/*
 * Turns a CLI11 parse exception into one line for the user: the exception's type picks the
 * template, and the option or argument named in it is cut out of the library's message text, so
 * the wording of those messages matters here.
 */
#include "cli/usage.h"

#include <string_view>

#include "text/text.h"
#include "texts/command_line.h"

namespace velmora::cli {
namespace {

// "--ext: 1 required TEXT missing" -> "--ext"; the whole message when it names no option.
std::string_view NamedOption(std::string_view message) {
    const std::size_t colon = message.find(':');
    if (colon == std::string_view::npos || !message.starts_with('-')) return {};
    return message.substr(0, colon);
}

// "The following argument was not expected: a" or "... arguments were not expected: a b"
std::string_view Unexpected(std::string_view message) {
    const std::size_t colon = message.rfind(": ");
    return colon == std::string_view::npos ? message : message.substr(colon + 2);
}

}  // namespace

const std::string& HelpText() {
    static const std::string text = texts::kListHelp;
    return text;
}

std::string DescribeParseError(const CLI::ParseError& error) {
    const std::string_view message = error.what();
    const std::string option(NamedOption(message));
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::string what(Unexpected(message));
        // The first character decides for all leftovers together: "--foo a" is reported whole as
        // an unknown option, "a --foo" as an extra argument.
        if (what.starts_with('-')) return FillTemplate(texts::kUnknownOption, {what});
        return FillTemplate(texts::kExtraArgument, {what});
    }
    // A rejected value of another option falls through to the last line, which passes on the
    // library's own message.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && option == "--format") {
        return texts::kFormatValues;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !option.empty()) {
        // The type alone doesn't tell the two cases apart: "--ext: 1 required TEXT missing" lacks
        // a value, and a mismatch without that word is taken as a value too many.
        if (message.find("missing") != std::string_view::npos) {
            return FillTemplate(texts::kOptionWithoutValue, {option});
        }
        return FillTemplate(texts::kOptionTakesNoValue, {option});
    }
    return FillTemplate(texts::kBadCommandLine, {message});
}

}  // namespace velmora::cli
