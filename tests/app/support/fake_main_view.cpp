#include "app/support/fake_main_view.h"

#include <cstddef>

namespace velmora::testing {

std::string FakeMainView::FieldText(Field field) const {
    auto it = fields.find(field);
    return it == fields.end() ? std::string() : it->second;
}

void FakeMainView::SetFieldText(Field field, const std::string& text) { fields[field] = text; }

void FakeMainView::SetPartText(const std::string& text) {
    part_text = text;
    part_index = -1;
}

void FakeMainView::SetPartItems(const std::vector<std::string>& items) {
    part_items = items;
    part_index = -1;
}

void FakeMainView::SetPartIndex(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < part_items.size()) {
        part_index = index;
        part_text = part_items[static_cast<std::size_t>(index)];
    } else {
        part_index = -1;
        part_text.clear();
    }
}

void FakeMainView::SetBounds(const WindowBounds& new_bounds) {
    bounds = new_bounds;
    ++set_bounds_calls;
}

void FakeMainView::ProcessPendingEvents() {
    ++pending_event_calls;
    if (on_pending_events) on_pending_events();
}

bool FakeMainView::ConfirmWarning(const std::string& message) {
    confirm_messages.push_back(message);
    if (confirm_answers.empty()) return false;
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

std::optional<ProfileOptions> FakeMainView::EditOptions(const ProfileOptions& current) {
    options_shown.push_back(current);
    if (options_answers.empty()) return std::nullopt;
    std::optional<ProfileOptions> answer = options_answers.front();
    options_answers.pop_front();
    return answer;
}

}  // namespace velmora::testing
