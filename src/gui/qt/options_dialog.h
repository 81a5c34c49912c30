#pragma once

#include <QDialog>

#include "settings/profile_layout.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace velmora {

// The options dialog: the list options a profile keeps (ProfileOptions), in three groups (the
// list, the pages' URLs, which pages). Every control has a mnemonic and its label as buddy;
// Enter is OK and Esc Cancel. The slash can be chosen only with clean URLs, and OK only while
// the lastmod sources are ones the run takes (an error line under them says why).
class OptionsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    // Shows `options`; a format or lastmod text the choices do not hold is shown as it is.
    void SetOptions(const ProfileOptions& options);
    // The options as chosen. With clean URLs off the slash is off too, whatever its box says.
    ProfileOptions Options() const;

  private:
    QWidget* MakeListGroup();
    QWidget* MakeUrlGroup();
    QWidget* MakePagesGroup();
    void CheckLastmod();

    QComboBox* format_ = nullptr;
    QComboBox* lastmod_ = nullptr;
    QLabel* lastmod_error_ = nullptr;
    QCheckBox* split_ = nullptr;
    QCheckBox* sort_ = nullptr;
    QCheckBox* ascii_ = nullptr;
    QCheckBox* robots_txt_ = nullptr;
    QLineEdit* index_name_ = nullptr;
    QCheckBox* clean_urls_ = nullptr;
    QCheckBox* slash_ = nullptr;
    QLineEdit* exclusions_ = nullptr;
    QCheckBox* indexable_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace velmora
