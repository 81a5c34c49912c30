#include "gui/win32/message_boxes.h"

#include <utility>

#include "platform/utf16.h"

namespace velmora::win32 {
namespace {

struct Answers {
    int next = 0;
    int fallback = 0;
    std::vector<MessageBoxes::Answered> answered;
};

Answers& State() {
    static Answers answers;
    return answers;
}

}  // namespace

int MessageBoxes::Show(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    Answers& state = State();
    const int answer = state.next != 0 ? std::exchange(state.next, 0) : state.fallback;
    if (answer != 0) {
        state.answered.push_back({owner, caption, text, type});
        return answer;
    }
    return MessageBoxW(owner, ToWide(text).c_str(), ToWide(caption).c_str(), type);
}

void MessageBoxes::SetNextAnswer(int answer) { State().next = answer; }

void MessageBoxes::SetDefaultAnswer(int answer) { State().fallback = answer; }

std::vector<MessageBoxes::Answered> MessageBoxes::TakeAnswered() {
    return std::exchange(State().answered, {});
}

}  // namespace velmora::win32
