#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QRect>
#include <QString>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui/qt/message_boxes.h"
#include "gui/qt/t_main_fm.h"
#include "settings/qsettings/qsettings_store.h"
#include "support/temp_tree.h"

// Lets GoogleTest print texts in its messages and failed checks.
inline std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}

namespace velmora::testing {

// A rectangle as "x,y widthxheight", for checks that show all four numbers when they fail.
inline std::string Describe(QRect r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// Windows over a settings file in a fresh temporary folder, which also holds any site tree.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { MessageBoxes::TakeAnswered(); }

    std::string SettingsFile() const { return tree_.Path("config/Velmora.ini"); }
    QSettingsStore Store() const { return QSettingsStore(QString::fromStdString(SettingsFile())); }

    // A window created but not shown: FormCreate has run, the settings are not loaded yet.
    std::unique_ptr<TMainFM> NewWindow() const {
        return std::make_unique<TMainFM>(std::make_unique<QSettingsStore>(Store()));
    }
    // A shown window: the settings are loaded.
    std::unique_ptr<TMainFM> OpenWindow() const {
        std::unique_ptr<TMainFM> window = NewWindow();
        window->show();
        return window;
    }

    template <typename Widget>
    static Widget* Child(const QWidget& window, const char* name) {
        auto* child = window.findChild<Widget*>(QString::fromLatin1(name));
        if (child == nullptr) ADD_FAILURE() << "no " << name << " of the expected kind";
        return child;
    }

    static std::vector<std::string> LogLines(const QWidget& window) {
        std::vector<std::string> lines;
        const auto* log = Child<QListWidget>(window, "lbResult");
        for (int i = 0; log != nullptr && i < log->count(); ++i) {
            lines.push_back(log->item(i)->text().toStdString());
        }
        return lines;
    }

    TempTree tree_;
};

}  // namespace velmora::testing
