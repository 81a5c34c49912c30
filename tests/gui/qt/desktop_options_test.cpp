// The options dialog on a real X desktop: chosen with the keyboard as a user would, through the
// mnemonics, Tab, Enter and Esc.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "gui/qt/options_dialog.h"

namespace velmora {

// Lets failed checks show the options they compared.
inline void PrintTo(const ProfileOptions& o, std::ostream* out) {
    *out << "{format=" << o.format << " lastmod=" << o.lastmod << " exclusions=" << o.exclusions
         << " index=" << o.index_name << " indexable=" << o.indexable << " clean=" << o.clean_urls
         << " slash=" << o.slash << " robots=" << o.robots_txt << " split=" << o.split
         << " sort=" << o.sort << " ascii=" << o.ascii << "}";
}

namespace {

using testing::DesktopTest;
using testing::WhenShown;

// The Cyrillic letters of the dialog's mnemonics, as Qt's key codes.
constexpr auto kKeyA = static_cast<Qt::Key>(0x0410);    // А: the slash
constexpr auto kKeyBe = static_cast<Qt::Key>(0x0411);   // Б: split
constexpr auto kKeyDe = static_cast<Qt::Key>(0x0414);   // Д: lastmod
constexpr auto kKeyI = static_cast<Qt::Key>(0x0418);    // И: the index page
constexpr auto kKeyKa = static_cast<Qt::Key>(0x041A);   // К: exclusions
constexpr auto kKeyPe = static_cast<Qt::Key>(0x041F);   // П: index-ready
constexpr auto kKeyU = static_cast<Qt::Key>(0x0423);    // У: sort
constexpr auto kKeyEf = static_cast<Qt::Key>(0x0424);   // Ф: format
constexpr auto kKeyChe = static_cast<Qt::Key>(0x0427);  // Ч: clean URLs

// Alt and `key`, with the letter's text as a keyboard sends it (Cyrillic letters have no
// Latin-1 text for QTest to make up).
void AltKey(QWidget* widget, Qt::Key key) {
    const QString text = key < 0x80 ? QString(QChar(key)).toLower()
                                    : QString(QChar(static_cast<char16_t>(key))).toLower();
    QTest::sendKeyEvent(QTest::Click, widget, key, text, Qt::AltModifier);
}

class OptionsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        window_ = OpenFramedWindow();
    }

    // Opens the dialog on `current` through the window, lets `act` work in it and returns what
    // the window got: the options, or nullopt when the dialog was cancelled.
    std::optional<ProfileOptions> Edit(const ProfileOptions& current,
                                       const std::function<void(QDialog&)>& act) {
        WhenShown<QDialog> driver([&act](QDialog& dialog) {
            // Keys go to the dialog once the window manager has given it the focus.
            dialog.activateWindow();
            EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
            act(dialog);
        });
        std::optional<ProfileOptions> chosen = window_->EditOptions(current);
        EXPECT_TRUE(driver.seen()) << "no dialog was shown";
        return chosen;
    }

    // The key with Alt, as a mnemonic is pressed.
    static void Mnemonic(QDialog& dialog, Qt::Key key) {
        AltKey(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, key);
    }
    // Types `text` over the focused field's whole text.
    static void Retype(const QString& text) {
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    static void PressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    template <typename Widget>
    static Widget* Find(const QDialog& dialog, const char* name) {
        return Child<Widget>(dialog, name);
    }

    std::unique_ptr<TMainFM> window_;
};

// A checkbox clicked through its mnemonic changes its state only once the click is over.
void ToggleBy(QDialog& dialog, Qt::Key key, const char* name) {
    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    const bool before = box->isChecked();
    AltKey(QApplication::focusWidget(), key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->isChecked() != before; }, 2000))
        << name << " did not change";
}

TEST_F(OptionsTest, EachOptionIsChosenFromTheKeyboard) {
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        std::function<void(ProfileOptions&)> expect;
    };
    const std::vector<Case> cases = {
        {"text format",
         [](QDialog& d) {
             Mnemonic(d, kKeyEf);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         },
         [](ProfileOptions& o) { o.format = "txt"; }},
        {"XML format",
         [](QDialog& d) {
             Mnemonic(d, kKeyEf);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         },
         [](ProfileOptions& o) { o.format = "xml"; }},
        {"lastmod typed",
         [](QDialog& d) {
             Mnemonic(d, kKeyDe);
             Retype("page, git,mtime");
         },
         [](ProfileOptions& o) { o.lastmod = "page, git,mtime"; }},
        {"lastmod chosen",
         [](QDialog& d) {
             Mnemonic(d, kKeyDe);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         },
         [](ProfileOptions& o) { o.lastmod = "git,mtime"; }},
        {"split", [](QDialog& d) { ToggleBy(d, kKeyBe, "chSplit"); },
         [](ProfileOptions& o) { o.split = true; }},
        {"sort", [](QDialog& d) { ToggleBy(d, kKeyU, "chSort"); },
         [](ProfileOptions& o) { o.sort = true; }},
        {"ASCII only", [](QDialog& d) { ToggleBy(d, Qt::Key_A, "chAscii"); },
         [](ProfileOptions& o) { o.ascii = true; }},
        {"robots.txt line", [](QDialog& d) { ToggleBy(d, Qt::Key_R, "chRobotsTxt"); },
         [](ProfileOptions& o) { o.robots_txt = true; }},
        {"index page",
         [](QDialog& d) {
             Mnemonic(d, kKeyI);
             Retype(" index.htm ");
         },
         [](ProfileOptions& o) { o.index_name = "index.htm"; }},
        {"clean URLs", [](QDialog& d) { ToggleBy(d, kKeyChe, "chCleanUrls"); },
         [](ProfileOptions& o) { o.clean_urls = true; }},
        {"clean URLs with the slash",
         [](QDialog& d) {
             ToggleBy(d, kKeyChe, "chCleanUrls");
             ToggleBy(d, kKeyA, "chSlash");
         },
         [](ProfileOptions& o) { o.clean_urls = o.slash = true; }},
        {"exclusions replaced",
         [](QDialog& d) {
             Mnemonic(d, kKeyKa);
             Retype("|_vti_|");
         },
         [](ProfileOptions& o) { o.exclusions = "|_vti_|"; }},
        {"exclusions emptied",
         [](QDialog& d) {
             Mnemonic(d, kKeyKa);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
         },
         [](ProfileOptions& o) { o.exclusions.clear(); }},
        {"index-ready list", [](QDialog& d) { ToggleBy(d, kKeyPe, "chIndexable"); },
         [](ProfileOptions& o) { o.indexable = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileOptions expected;
        c.expect(expected);
        const std::optional<ProfileOptions> chosen = Edit({}, [&c](QDialog& dialog) {
            c.act(dialog);
            PressEnter();
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, expected);
    }
}

TEST_F(OptionsTest, DialogShowsTheProfilesOptionsAndEscapeKeepsThem) {
    ProfileOptions stored;
    stored.format = "xml";
    stored.lastmod = "git,mtime";
    stored.exclusions = "|tmp|";
    stored.index_name = "default.htm";
    stored.indexable = stored.clean_urls = stored.slash = stored.robots_txt = true;
    stored.split = stored.sort = stored.ascii = true;

    // Enter at once gives back what was shown.
    EXPECT_EQ(Edit(stored, [](QDialog&) { PressEnter(); }), stored);
    // A format the choices do not hold (written by hand) is kept as it is.
    ProfileOptions odd;
    odd.format = "gz";
    EXPECT_EQ(Edit(odd, [](QDialog&) { PressEnter(); }), odd);
    // Esc, after changes, gives nothing.
    EXPECT_EQ(Edit(stored,
                   [](QDialog& d) {
                       ToggleBy(d, kKeyBe, "chSplit");
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   }),
              std::nullopt);
}

TEST_F(OptionsTest, TheSlashGoesOnlyWithCleanUrls) {
    ProfileOptions stored;
    stored.slash = true;  // as an INI file edited by hand may hold it
    const std::optional<ProfileOptions> chosen = Edit(stored, [](QDialog& d) {
        auto* slash = d.findChild<QCheckBox*>(QStringLiteral("chSlash"));
        ASSERT_NE(slash, nullptr);
        EXPECT_FALSE(slash->isEnabled());
        ToggleBy(d, kKeyChe, "chCleanUrls");
        EXPECT_TRUE(slash->isEnabled());
        ToggleBy(d, kKeyChe, "chCleanUrls");
        EXPECT_FALSE(slash->isEnabled());
        PressEnter();
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_FALSE(chosen->slash);
    EXPECT_FALSE(chosen->clean_urls);
}

TEST_F(OptionsTest, LastmodSourcesTheRunRefusesKeepTheDialogOpen) {
    const std::optional<ProfileOptions> chosen = Edit({}, [](QDialog& d) {
        auto* error = d.findChild<QLabel*>(QStringLiteral("lbLastmodError"));
        auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(error, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(error->isVisible());
        Mnemonic(d, kKeyDe);
        Retype("yesterday");
        EXPECT_TRUE(error->isVisible());
        EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isEnabled());
        PressEnter();
        QTest::qWait(50);
        EXPECT_TRUE(d.isVisible()) << "Enter took sources the run refuses";
        Retype("page,mtime");
        EXPECT_FALSE(error->isVisible());
        PressEnter();
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->lastmod, "page,mtime");
}

TEST_F(OptionsTest, TabGoesThroughTheControlsInTheirOrder) {
    std::vector<QString> round;
    Edit({}, [&round](QDialog& d) {
        ToggleBy(d, kKeyChe, "chCleanUrls");  // so the slash takes its turn
        Mnemonic(d, kKeyEf);
        for (int i = 0; i < 13; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr) break;
            const QString name = focus->objectName();
            // The buttons have no names: they go by their texts.
            auto* button = qobject_cast<QPushButton*>(focus);
            round.push_back(name.isEmpty() && button != nullptr ? button->text() : name);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    const std::vector<QString> expected = {"cbFormat", "cbLastmod",    "chSplit",     "chSort",
                                           "chAscii",  "chRobotsTxt",  "edIndex",     "chCleanUrls",
                                           "chSlash",  "edExclusions", "chIndexable", "ОК",
                                           "Отмена"};
    EXPECT_EQ(round, expected);
}

TEST_F(OptionsTest, OptionsButtonSitsBesideTheProfileBoxAndFollowsItInTheTabOrder) {
    auto* options = Child<QPushButton>(*window_, "btOptions");
    auto* part = Child<QComboBox>(*window_, "cbPart");
    auto* save = Child<QPushButton>(*window_, "btSave");
    ASSERT_TRUE(options && part && save);
    EXPECT_EQ(options->text(), "&Параметры…");
    EXPECT_GE(options->width(), options->sizeHint().width()) << "its text is cut";
    EXPECT_LT(part->geometry().right(), options->geometry().left());
    EXPECT_LT(options->geometry().right(), save->geometry().left());
    part->lineEdit()->setFocus();
    QTest::keyClick(part->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), options);
    QTest::keyClick(options, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), save);
    // As the window widens, the profile box takes the room; the button keeps its size.
    const int width = options->width();
    const int part_width = part->width();
    window_->resize(window_->width() + 120, window_->height());
    ASSERT_TRUE(WaitFor([&] { return part->width() == part_width + 120; }));
    EXPECT_EQ(options->width(), width);
    EXPECT_LT(options->geometry().right(), save->geometry().left());
}

}  // namespace
}  // namespace velmora
