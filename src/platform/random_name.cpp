#include "platform/random_name.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <string_view>

namespace velmora::platform {
namespace {

// Sets two processes apart that ask for a name at the same instant.
std::uint64_t ProcessSeed() {
    try {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        return 0;  // no random source: the clock and the counter still vary the names
    }
}

}  // namespace

std::string RandomSuffix() {
    static const std::uint64_t process_seed = ProcessSeed();
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::uint64_t state = process_seed ^ static_cast<std::uint64_t>(now.count()) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        // xorshift64: cheap, and every step mixes the clock's low bits into the whole state.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = kAlphabet[static_cast<std::size_t>(state % kAlphabet.size())];
    }
    return suffix;
}

}  // namespace velmora::platform
