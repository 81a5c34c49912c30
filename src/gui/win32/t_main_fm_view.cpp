#include <string>
#include <vector>

#include "gui/win32/t_main_fm.h"
#include "gui/win32/window_text.h"
#include "platform/utf16.h"

// The parts of MainView that read and set the controls: the four fields, the profile box and
// the log. Changes made from here raise no event back into the logic.

namespace velmora::win32 {

HWND TMainFM::FieldEdit(Field field) const {
    switch (field) {
        case Field::kPath:
            return Control("edPath");
        case Field::kExt:
            return Control("edExt");
        case Field::kSite:
            return Control("edSite");
        case Field::kFile:
            return Control("edFile");
    }
    return Control("edPath");
}

std::string TMainFM::FieldText(Field field) const { return FromWide(WindowText(FieldEdit(field))); }

void TMainFM::SetFieldText(Field field, const std::string& text) {
    ++quiet_depth_;
    SetWindowTextW(FieldEdit(field), ToWide(text).c_str());
    --quiet_depth_;
}

std::string TMainFM::SelectedPathText() const {
    HWND edit = Control("edPath");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = WindowText(edit);
    if (start >= end || end > text.size()) return {};
    return FromWide(std::wstring_view(text).substr(start, end - start));
}

std::string TMainFM::PartText() const { return part_box_->Text(); }

void TMainFM::SetPartText(const std::string& text) { part_box_->SetText(text); }

std::vector<std::string> TMainFM::PartItems() const { return part_box_->Items(); }

void TMainFM::SetPartItems(const std::vector<std::string>& items) { part_box_->SetItems(items); }

int TMainFM::PartIndex() const { return part_box_->Index(); }

void TMainFM::SetPartIndex(int index) { part_box_->SetIndex(index); }

void TMainFM::AddLogLine(const LogLine& line) { log_->Add(line); }

}  // namespace velmora::win32
