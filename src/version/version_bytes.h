#pragma once

// Bounds-checked little-endian reads over an executable's bytes, shared by the PE and ELF
// version readers. Every read answers nullopt instead of touching a byte past the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

class ByteView {
  public:
    explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }

    // True when [offset, offset + length) lies inside the bytes; never overflows.
    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size() && length <= size() - offset;
    }

    // The unsigned little-endian number of 1, 2, 4 or 8 bytes at `offset`; nullopt past the end.
    std::optional<std::uint8_t> U8(std::uint64_t offset) const {
        if (!Contains(offset, 1)) return std::nullopt;
        return bytes_[static_cast<std::size_t>(offset)];
    }
    std::optional<std::uint16_t> U16(std::uint64_t offset) const {
        const auto value = Read(offset, 2);
        if (!value) return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const {
        const auto value = Read(offset, 4);
        if (!value) return std::nullopt;
        return static_cast<std::uint32_t>(*value);
    }
    std::optional<std::uint64_t> U64(std::uint64_t offset) const { return Read(offset, 8); }

    // True when the bytes at `offset` are exactly `expected`.
    bool Matches(std::uint64_t offset, std::string_view expected) const {
        if (!Contains(offset, expected.size())) return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (bytes_[static_cast<std::size_t>(offset) + i] !=
                static_cast<std::uint8_t>(expected[i])) {
                return false;
            }
        }
        return true;
    }

  private:
    std::optional<std::uint64_t> Read(std::uint64_t offset, std::size_t length) const {
        if (!Contains(offset, length)) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = length; i-- > 0;) {
            value = (value << 8) | bytes_[static_cast<std::size_t>(offset) + i];
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace velmora
