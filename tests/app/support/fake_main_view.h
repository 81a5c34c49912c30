#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_view.h"
#include "run/log_line.h"
#include "support/log_line_printer.h"

namespace velmora::testing {

// A window without widgets that records what the logic shows. Its state is public so that a
// test can play the user (type into fields, select text, queue answers) and read the results.
// The profile box behaves as MainView states: typing clears the selection, selecting an item
// copies its text, selecting none empties the text.
class FakeMainView : public MainView {
  public:
    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    std::string SelectedPathText() const override { return selected_path_text; }

    std::string PartText() const override { return part_text; }
    void SetPartText(const std::string& text) override;
    std::vector<std::string> PartItems() const override { return part_items; }
    void SetPartItems(const std::vector<std::string>& items) override;
    int PartIndex() const override { return part_index; }
    void SetPartIndex(int index) override;

    WindowBounds Bounds() const override { return bounds; }
    void SetBounds(const WindowBounds& new_bounds) override;

    void AddLogLine(const LogLine& line) override { log.push_back(line); }
    void SetBusyCursor(bool busy) override { cursor_history.push_back(busy); }
    void ProcessPendingEvents() override;
    // Answers with the next queued answer; false (Cancel) when none is queued.
    bool ConfirmWarning(const std::string& message) override;
    void ShowErrorReport(const std::string& message) override { error_reports.push_back(message); }
    // Records what it shows and answers with the next queued options; Cancel when none is
    // queued or the answer is nullopt.
    std::optional<ProfileOptions> EditOptions(const ProfileOptions& current) override;

    std::map<Field, std::string> fields;
    std::string selected_path_text;
    std::string part_text;
    std::vector<std::string> part_items;
    int part_index = -1;
    WindowBounds bounds;
    int set_bounds_calls = 0;

    std::vector<LogLine> log;          // with their kinds
    std::vector<bool> cursor_history;  // true: busy, false: default
    int pending_event_calls = 0;
    std::function<void()> on_pending_events;  // runs inside ProcessPendingEvents when set
    std::deque<bool> confirm_answers;
    std::vector<std::string> confirm_messages;
    std::vector<std::string> error_reports;
    std::vector<ProfileOptions> options_shown;
    std::deque<std::optional<ProfileOptions>> options_answers;
};

}  // namespace velmora::testing
