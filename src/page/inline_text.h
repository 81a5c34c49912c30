#pragma once

// A short text kept inside the object that holds it, made while the program is compiled. A
// table of these needs nothing done to it when a program starts, where a table of pointers to
// its texts has every page of it written by the loader (on a small site those pages are a good
// part of the whole run), even in a run that never reads the table.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::page {

template <std::size_t kCapacity>
class InlineText {
    static_assert(kCapacity <= 255, "the size is kept in one byte");

  public:
    // Implicit, so that a table is written as literals.
    consteval InlineText(std::string_view text) : size_(Fit(text)) {
        std::copy(text.begin(), text.end(), bytes_.begin());
    }
    // A string literal, without its closing NUL.
    template <std::size_t kSize>
    consteval InlineText(const char (&text)[kSize])
        : InlineText(std::string_view(text, kSize - 1)) {}

    constexpr std::string_view view() const { return {bytes_.data(), size_}; }

  private:
    static consteval std::uint8_t Fit(std::string_view text) {
        // A text too long for its place stops the build: a throw is no constant expression.
        if (text.size() > kCapacity) throw "a text outgrew its place in the table";
        return static_cast<std::uint8_t>(text.size());
    }

    std::array<char, kCapacity> bytes_{};
    std::uint8_t size_;
};

}  // namespace velmora::page
