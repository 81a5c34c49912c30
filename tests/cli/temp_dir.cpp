/*
 * Gives a test its own randomly named folder on disk, with helpers to fill it and read it back,
 * and deletes the tree on destruction.
 */
#include "temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace velmora::cli::testing {

TempDir::TempDir() {
    // Test cases run as parallel processes, so the name must not be predictable.
    std::random_device random;
    for (;;) {
        path_ =
            std::filesystem::temp_directory_path() / ("velmora-cli-" + std::to_string(random()));
        // False means the folder already exists, perhaps made by another process, so the loop
        // draws a new name. Other failures throw and end it.
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::AddFile(const std::filesystem::path& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes out buffered bytes before the check, so this one test covers a failed open,
    // write or flush.
    if (!stream.flush()) {
        throw std::runtime_error("cannot write test file " + file.string());
    }
}

std::string TempDir::ReadFile(const std::filesystem::path& relative) const {
    std::ifstream stream(path_ / relative, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read test file " + (path_ / relative).string());
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace velmora::cli::testing
