#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gui/qt/qt_translations.h"
#include "window_fixture.h"

namespace velmora {
namespace {

using testing::Describe;
using testing::WindowTest;

struct Place {
    const char* name;
    QRect designed;
    QRect widened;  // after the client area grew by 200 × 100
};

// Places relative to each control's parent: lbResult and pnTop in the window, the rest in
// pnTop. btOptions takes the right end of the profile box's designed place.
const std::vector<Place> kPlaces = {
    {"lbResult", {2, 99, 629, 484}, {2, 99, 829, 584}},
    {"pnTop", {0, 0, 633, 97}, {0, 0, 833, 97}},
    {"blEdit", {0, 31, 633, 9}, {0, 31, 833, 9}},
    {"Label1", {0, 41, 103, 14}, {0, 41, 103, 14}},
    {"Label2", {0, 69, 103, 14}, {0, 69, 103, 14}},
    {"btRun", {0, 0, 85, 25}, {0, 0, 85, 25}},
    {"cbPart", {91, 1, 389, 22}, {91, 1, 589, 22}},
    {"btOptions", {486, 0, 85, 25}, {686, 0, 85, 25}},
    {"btSave", {577, 0, 25, 25}, {777, 0, 25, 25}},
    {"btDelete", {608, 0, 25, 25}, {808, 0, 25, 25}},
    {"edPath", {109, 38, 462, 22}, {109, 38, 662, 22}},
    {"edExt", {577, 38, 56, 22}, {777, 38, 56, 22}},
    {"edSite", {109, 66, 397, 22}, {109, 66, 597, 22}},
    {"edFile", {512, 66, 121, 22}, {712, 66, 121, 22}},
};

TEST_F(WindowTest, ControlsStandWhereDesigned) {
    auto window = OpenWindow();
    EXPECT_EQ(window->objectName(), "MainFM");
    EXPECT_EQ(window->windowTitle(), "Norvane");
    EXPECT_EQ(window->pos(), QPoint(201, 185));
    EXPECT_EQ(window->size(), QSize(633, 585));
    for (const Place& place : kPlaces) {
        const auto* widget = Child<QWidget>(*window, place.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Describe(widget->geometry()), Describe(place.designed)) << place.name;
    }
}

TEST_F(WindowTest, AnchoredControlsFollowAWiderTallerWindow) {
    auto window = OpenWindow();
    window->resize(833, 685);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(833, 685));
    for (const Place& place : kPlaces) {
        const auto* widget = Child<QWidget>(*window, place.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Describe(widget->geometry()), Describe(place.widened)) << place.name;
    }
}

TEST_F(WindowTest, TextsFontAndTabOrderAreTheDesigns) {
    auto window = NewWindow();
    EXPECT_EQ(Child<QLabel>(*window, "Label1")->text(), "Локальная папка");
    EXPECT_EQ(Child<QLabel>(*window, "Label2")->text(), "Папка на сайте");
    EXPECT_EQ(Child<QPushButton>(*window, "btRun")->text(), "Создать");
    EXPECT_EQ(Child<QPushButton>(*window, "btSave")->text(), "");
    EXPECT_EQ(Child<QPushButton>(*window, "btDelete")->text(), "");
    EXPECT_EQ(Child<QComboBox>(*window, "cbPart")->maxVisibleItems(), 16);

    const QFontInfo font(window->font());
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_TRUE(font.family() == "Tahoma" || font.family() == "DejaVu Sans") << font.family();

    const QStringList expected = {"btRun",  "cbPart", "btOptions", "btSave", "btDelete",
                                  "edPath", "edExt",  "edSite",    "edFile", "lbResult"};
    QStringList chain;
    QWidget* widget = Child<QWidget>(*window, "btRun");
    for (int i = 0; i < 100 && chain.size() < expected.size(); ++i) {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName())) {
            chain.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(chain, expected);
}

TEST_F(WindowTest, ControlsHaveNamesForScreenReadersAndImageButtonsTooltips) {
    auto window = NewWindow();
    const std::vector<std::pair<const char*, QString>> names = {
        {"edPath", "Локальная папка"}, {"edSite", "Папка на сайте"}, {"btSave", "Сохранить часть"},
        {"btDelete", "Удалить часть"}, {"btRun", "Создать"},         {"btOptions", "Параметры…"},
    };
    for (const auto& [name, text] : names) {
        EXPECT_EQ(Child<QWidget>(*window, name)->accessibleName(), text) << name;
    }
    for (const char* name : {"btSave", "btDelete"}) {
        EXPECT_EQ(Child<QWidget>(*window, name)->toolTip(),
                  Child<QWidget>(*window, name)->accessibleName())
            << name;
    }
    for (const char* name : {"cbPart", "edExt", "edFile", "lbResult"}) {
        EXPECT_FALSE(Child<QWidget>(*window, name)->accessibleName().isEmpty()) << name;
    }
}

TEST_F(WindowTest, SmallestWindowKeepsEveryControlApart) {
    auto window = OpenWindow();
    window->resize(160, 90);
    QCoreApplication::processEvents();
    EXPECT_GE(window->width(), 300);
    const QStringList names = {"lbResult", "Label1", "Label2", "btRun",  "cbPart", "btSave",
                               "btDelete", "edPath", "edExt",  "edSite", "edFile"};
    std::vector<std::pair<QString, QRect>> places;
    for (const QString& name : names) {
        const auto* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        const QRect place(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        EXPECT_GE(place.width(), 25) << name;
        EXPECT_GE(place.height(), 14) << name;
        places.emplace_back(name, place);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            EXPECT_FALSE(places[i].second.intersects(places[j].second))
                << places[i].first << " covers " << places[j].first;
        }
    }
}

TEST_F(WindowTest, QtsOwnTextsAreRussian) {
    const auto translations = InstallQtTranslations();
    ASSERT_NE(translations, nullptr) << "Qt's Russian translations are not installed";
    QMessageBox box(QMessageBox::Warning, "Предупреждение", "?",
                    QMessageBox::Ok | QMessageBox::Cancel);
    // Qt's Russian texts keep "OK" in Latin letters; the window's own boxes replace it.
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "OK");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Отмена");
}

TEST_F(WindowTest, ButtonImagesAreDrawn) {
    auto window = NewWindow();
    for (const char* name : {"btRun", "btSave", "btDelete"}) {
        const QImage image = Child<QPushButton>(*window, name)
                                 ->icon()
                                 .pixmap(16, 16)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
        }
        EXPECT_GT(opaque, 16) << name;
    }
    // The cross crosses in the middle, in dark red.
    const QColor centre =
        Child<QPushButton>(*window, "btDelete")->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
    EXPECT_GT(centre.red(), 100);
    EXPECT_LT(centre.green(), 40);
    EXPECT_LT(centre.blue(), 40);
}

TEST_F(WindowTest, TypingInTheProfileBoxDropsTheSelectionAndKeepsTheText) {
    auto window = OpenWindow();
    window->SetPartItems({"alpha", "beta"});
    window->SetPartIndex(0);
    QLineEdit* editor = Child<QComboBox>(*window, "cbPart")->lineEdit();
    editor->setCursorPosition(2);
    QTest::keyClicks(editor, "Z");

    EXPECT_EQ(window->PartIndex(), -1);
    EXPECT_EQ(window->PartText(), "alZpha");
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_EQ(window->PartItems(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(WindowTest, ProfileBoxFollowsTheViewContract) {
    auto window = NewWindow();
    window->SetPartItems({"Alpha", "beta"});
    EXPECT_EQ(window->PartIndex(), -1);  // a list filled from empty selects nothing

    window->SetPartIndex(1);
    EXPECT_EQ(window->PartText(), "beta");
    window->SetPartText("typed");
    EXPECT_EQ(window->PartIndex(), -1);
    EXPECT_EQ(window->PartText(), "typed");

    window->SetPartItems({"Alpha", "beta", "gamma"});
    EXPECT_EQ(window->PartText(), "typed");
    EXPECT_EQ(window->PartIndex(), -1);

    window->SetPartIndex(0);
    window->SetPartIndex(3);
    EXPECT_EQ(window->PartIndex(), -1);
    EXPECT_EQ(window->PartText(), "");
}

TEST_F(WindowTest, PickingAProfileLoadsItsFields) {
    Store().ReplaceSection("MainForm",
                           {{"pnTop.cbPart.<P>.Items", std::vector<std::string>{"alpha", "beta"}}});
    Store().ReplaceSection("Part\\alpha", {{"pnTop.edPath.<P>.Text", std::string("/srv/alpha")}});
    Store().ReplaceSection("Part\\beta", {{"pnTop.edPath.<P>.Text", std::string("/srv/beta")},
                                          {"pnTop.edExt.<P>.Text", std::string("html")}});
    auto window = OpenWindow();
    EXPECT_EQ(window->PartText(), "alpha");
    EXPECT_EQ(window->FieldText(Field::kPath), "/srv/alpha");

    QTest::keyClick(Child<QComboBox>(*window, "cbPart"), Qt::Key_Down);

    EXPECT_EQ(window->PartIndex(), 1);
    EXPECT_EQ(window->FieldText(Field::kPath), "/srv/beta");
    EXPECT_EQ(window->FieldText(Field::kExt), "html");
    EXPECT_EQ(window->FieldText(Field::kFile), "sitemap.txt");
}

TEST_F(WindowTest, DeleteAsksFirstAndNeverBlocks) {
    auto window = OpenWindow();
    window->SetFieldText(Field::kPath, "/srv/shop");
    QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
    ASSERT_EQ(window->PartItems(), std::vector<std::string>{"-srv-shop"});
    auto* delete_button = Child<QPushButton>(*window, "btDelete");

    MessageBoxes::SetNextAnswer(QMessageBox::Cancel);
    QTest::mouseClick(delete_button, Qt::LeftButton);
    EXPECT_EQ(window->PartItems(), std::vector<std::string>{"-srv-shop"});
    EXPECT_FALSE(Store().ReadSection("Part\\-srv-shop").empty());

    MessageBoxes::SetNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(delete_button, Qt::LeftButton);
    EXPECT_TRUE(window->PartItems().empty());
    EXPECT_TRUE(Store().ReadSection("Part\\-srv-shop").empty());

    const std::vector<MessageBoxes::Answered> boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxes::Answered& box : boxes) {
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.caption, "Предупреждение");
        EXPECT_EQ(box.text, "Удалить «-srv-shop»?");
    }
}

TEST_F(WindowTest, ProfilesFieldsAndPlacementSurviveARestart) {
    // Inside the test screen with room for a frame, so that nothing is fitted.
    const WindowBounds placed{40, 20, 700, 520};
    {
        auto window = OpenWindow();
        EXPECT_EQ(window->FieldText(Field::kExt), "htm");
        EXPECT_EQ(window->FieldText(Field::kFile), "sitemap.txt");
        window->SetFieldText(Field::kPath, "/srv/My.Site");
        window->SetFieldText(Field::kSite, "https://example.org");
        QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
        window->SetFieldText(Field::kPath, "/srv/other");
        QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
        window->SetBounds(placed);
        EXPECT_TRUE(window->close());
    }
    auto window = OpenWindow();
    EXPECT_EQ(window->PartItems(), (std::vector<std::string>{"-srv-my-site", "-srv-other"}));
    EXPECT_EQ(window->PartIndex(), 0);
    EXPECT_EQ(window->FieldText(Field::kPath), "/srv/My.Site");
    EXPECT_EQ(window->FieldText(Field::kSite), "https://example.org");
    // The bounds are the frame's: its place and outer size.
    EXPECT_EQ(Describe(window->frameGeometry()),
              Describe({placed.left, placed.top, placed.width, placed.height}));
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());
}

TEST_F(WindowTest, PlacementRoundTripsInEveryWindowState) {
    // Inside the test screen with room for a frame, so that nothing is fitted.
    const std::vector<WindowBounds> placements = {{40, 20, 700, 520, WindowState::kNormal},
                                                  {30, 10, 640, 540, WindowState::kMinimized},
                                                  {60, 15, 650, 530, WindowState::kMaximized}};
    for (const WindowBounds& placed : placements) {
        const int state = static_cast<int>(placed.state);
        {
            auto window = OpenWindow();
            window->SetBounds(placed);
            EXPECT_TRUE(window->close());
        }
        auto window = OpenWindow();
        const WindowBounds bounds = window->Bounds();
        EXPECT_EQ(bounds.left, placed.left) << "state " << state;
        EXPECT_EQ(bounds.top, placed.top) << "state " << state;
        EXPECT_EQ(bounds.width, placed.width) << "state " << state;
        EXPECT_EQ(bounds.height, placed.height) << "state " << state;
        EXPECT_EQ(bounds.state, placed.state) << "state " << state;
    }
}

TEST_F(WindowTest, MaximizeAnnouncedAfterTheWindowFilledTheScreenKeepsTheNormalBounds) {
    // A window manager that maximizes a window may move and resize it before it says so; those
    // steps are not the window's normal bounds. Both orders of the two steps are seen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::vector<QRect> steps;  // frame place and client size, as the manager sets them
    };
    const std::vector<Case> cases = {
        {"resized, then moved",
         {{260, 120, area.width(), area.height()}, {area.topLeft(), area.size()}}},
        {"moved, then resized", {{area.topLeft(), QSize(680, 590)}, {area.topLeft(), area.size()}}},
    };
    for (const Case& c : cases) {
        auto window = OpenWindow();
        window->move(260, 120);
        window->resize(680, 590);
        const QSize normal_frame = window->frameGeometry().size();
        for (const QRect& step : c.steps) {
            window->move(step.topLeft());
            window->resize(step.size());
        }
        window->setWindowState(Qt::WindowMaximized);
        const WindowBounds kept = window->Bounds();
        EXPECT_EQ(Describe({kept.left, kept.top, kept.width, kept.height}),
                  Describe({QPoint(260, 120), normal_frame}))
            << c.what;
        EXPECT_EQ(kept.state, WindowState::kMaximized) << c.what;
    }
}

TEST_F(WindowTest, SettingsThatCannotBeSavedAreReportedAndClosingGoesOn) {
    auto window = OpenWindow();
    tree_.MakeDir("config/Velmora.ini");  // after the settings were read
    window->SetFieldText(Field::kPath, "/srv/shop");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    window.reset();

    // Both storages failed on the same file: one box says so and names what was lost.
    const std::vector<MessageBoxes::Answered> boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, "Norvane");
    EXPECT_EQ(boxes[0].text.count(QString::fromStdString(SettingsFile())), 1) << boxes[0].text;
    EXPECT_TRUE(
        boxes[0].text.endsWith("Не сохранены: положение окна и список частей; значения полей."))
        << boxes[0].text;
}

// A settings file the window cannot read is named in its log at start, and closing leaves it
// byte for byte: no empty profile list is saved over the user's profiles.
TEST_F(WindowTest, UnreadableSettingsAreLoggedAndKeptAtClose) {
    const std::string damaged = "[MainForm\npnTop.cbPart.%3CP%3E.Items=shop, blog\n";
    tree_.WriteFile("config/Velmora.ini", damaged);
    auto window = OpenWindow();
    const std::string expected = "Ошибка: не удалось прочитать файл настроек «" + SettingsFile() +
                                 "»: файл повреждён: в нём есть строки не в формате INI. "
                                 "Сохранённые части не загружены, файл настроек оставлен как есть.";
    const std::vector<std::string> log = LogLines(*window);
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end())
        << ::testing::PrintToString(log);
    window->SetFieldText(Field::kPath, "/srv/shop");
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());
    EXPECT_EQ(tree_.ReadFile("config/Velmora.ini"), damaged);
}

}  // namespace
}  // namespace velmora
