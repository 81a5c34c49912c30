#include "run/string_pool.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace velmora {

std::string_view StringPool::operator[](Id id) const {
    return std::string_view(text_).substr(starts_[id], starts_[id + 1] - starts_[id]);
}

std::size_t StringPool::SlotOf(std::string_view text, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0 || (*this)[held - 1] == text) return slot;
    }
}

std::optional<StringPool::Id> StringPool::Find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t held = slots_[SlotOf(text, std::hash<std::string_view>{}(text))];
    if (held == 0) return std::nullopt;
    return held - 1;
}

void StringPool::Grow() {
    std::vector<std::uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t held : old) {
        if (held == 0) continue;
        std::size_t slot = std::hash<std::string_view>{}((*this)[held - 1]) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = held;
    }
}

StringPool::Id StringPool::Intern(std::string_view text) {
    if (2 * (size() + 1) > slots_.size()) Grow();
    const std::size_t slot = SlotOf(text, std::hash<std::string_view>{}(text));
    if (slots_[slot] != 0) return slots_[slot] - 1;
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size() ||
        size() >= (std::uint32_t{1} << 31)) {
        throw std::length_error("StringPool: too much text");
    }
    text_.append(text);
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    const Id id = static_cast<Id>(size() - 1);
    slots_[slot] = id + 1;
    return id;
}

std::size_t StringPool::bytes() const {
    return text_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
           slots_.capacity() * sizeof(std::uint32_t);
}

}  // namespace velmora
