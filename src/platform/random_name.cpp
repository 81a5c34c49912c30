#include "platform/random_name.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "text/ascii.h"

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

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

constexpr bool IsSuffixCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string RandomSuffix() {
    static const std::uint64_t process_seed = ProcessSeed();
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::uint64_t state = process_seed ^ static_cast<std::uint64_t>(now.count()) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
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

std::string HostTag(std::string_view host_name) {
    // FNV-1a: stable across runs, builds and platforms, unlike std::hash.
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : host_name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAsciiChar(c))) * 0x100000001B3ULL;
    }
    std::string tag(4, 'x');
    for (char& c : tag) {
        c = kAlphabet[static_cast<std::size_t>(hash % kAlphabet.size())];
        hash /= kAlphabet.size();
    }
    return tag;
}

std::string TemporaryNameStart(std::string_view prefix, std::string_view host_tag,
                               std::uint64_t process_id) {
    std::string start(prefix);
    start += host_tag;
    start += '-';
    start += std::to_string(process_id);
    start += '-';
    return start;
}

std::optional<std::uint64_t> TemporaryNameProcess(std::string_view name, std::string_view prefix,
                                                  std::string_view host_tag) {
    constexpr std::size_t kSuffixSize = 6;
    constexpr std::size_t kMostDigits = 10;  // a 32-bit id; a wider one is never ours to judge
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    if (!name.starts_with(host_tag) || name.substr(host_tag.size(), 1) != "-") return std::nullopt;
    name.remove_prefix(host_tag.size() + 1);
    std::size_t digits = 0;
    std::uint64_t id = 0;
    while (digits <= kMostDigits && digits < name.size() && name[digits] >= '0' &&
           name[digits] <= '9') {
        id = id * 10 + static_cast<std::uint64_t>(name[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits > kMostDigits || name[0] == '0') return std::nullopt;
    name.remove_prefix(digits);
    if (name.size() != kSuffixSize + 1 || name[0] != '-') return std::nullopt;
    for (const char c : name.substr(1)) {
        if (!IsSuffixCharacter(c)) return std::nullopt;
    }
    return id;
}

}  // namespace velmora::platform
