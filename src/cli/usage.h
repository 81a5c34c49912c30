#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace velmora::cli {

// The text of --help.
const std::string& HelpText();

// What is wrong with the command line, in one Russian line without the program name.
std::string DescribeParseError(const CLI::ParseError& error);

}  // namespace velmora::cli
