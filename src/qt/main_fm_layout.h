#pragma once

#include <QSize>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace velmora {

// The main window's controls, named as in the window's design. The window owns them.
struct MainFmWidgets {
    QListWidget* lbResult = nullptr;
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
};

// The client area the controls are designed for.
inline constexpr QSize kDesignClientSize{633, 585};
// The smallest client area in which no control covers another: the narrowest stretching
// field, edSite (397 designed), keeps 100 pixels, and the log shows a few lines.
inline constexpr QSize kMinimumClientSize{336, 160};

// Creates the controls as children of `form` in their design order, each with its design name
// as objectName, its text, image and place for kDesignClientSize, and the design's tab order;
// every control has an accessible name, the image-only buttons a tooltip too.
MainFmWidgets CreateMainFmWidgets(QWidget* form);

// Places the controls for a client area of `client`: each keeps its designed distances to the
// edges it is anchored to, and the result log takes all the height below the top panel.
void ArrangeMainFmWidgets(const MainFmWidgets& widgets, QSize client);

}  // namespace velmora
