#pragma once

#include <QSize>
#include <utility>
#include <vector>

#include "app/main_fm_design.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velmora {

class LogList;

// The main window's controls, named as in the window's design. The window owns them.
struct MainFmWidgets {
    LogList* lbResult = nullptr;
    QWidget* pnTop = nullptr;
    QFrame* blEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btRun = nullptr;
    QComboBox* cbPart = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btDelete = nullptr;
    QLineEdit* edPath = nullptr;
    QLineEdit* edExt = nullptr;
    QLineEdit* edSite = nullptr;
    QLineEdit* edFile = nullptr;
    // The options dialog's button, beside the profile commands; not one of the design's
    // controls, so it is placed by ArrangeMainFmWidgets after them.
    QPushButton* btOptions = nullptr;

    // Every control with its design, in the design's order; ArrangeMainFmWidgets places them.
    using Placed = std::pair<const ControlDesign*, QWidget*>;
    std::vector<Placed> controls;
};

// The client area the controls are designed for.
inline constexpr QSize kDesignClientSize{kDesignClientWidth, kDesignClientHeight};
inline constexpr QSize kMinimumClientSize{kMinimumClientWidth, kMinimumClientHeight};

// Creates the controls of kMainFmControls as children of `form` in their design order: the panel
// and the log on the form, the others inside the panel. Each has its design name as objectName,
// its design text, image and place for kDesignClientSize, and the design's tab order; every
// control has an accessible name, the image-only buttons a tooltip too. btOptions follows
// cbPart in the tab order.
MainFmWidgets CreateMainFmWidgets(QWidget* form);

// Places the controls for a client area of `client` as ArrangeControl does at the design's dpi
// (Qt's logical pixels): each keeps its designed distances to the edges it is anchored to, and
// the result log takes all the height below the top panel. btOptions takes the right end of
// cbPart's place, before btSave, and cbPart the rest.
void ArrangeMainFmWidgets(const MainFmWidgets& widgets, QSize client);

}  // namespace velmora
