// Filling the folder field on a real X desktop: the folder dialog, folders dropped from a file
// manager, and completion as the user types.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "gui/qt/folder_field.h"

namespace velmora {
namespace {

using testing::DesktopTest;
using testing::WhenShown;

// Checks how a folder gets into the edPath field: by a drop, through the folder dialog and by
// completion. SetUp builds a small tree on disk and opens a framed window, and the tests compare
// the field's text with Folder(), which turns a path in that tree into the form the field shows.
// Drop tests build their data with FileManagerDrag and send it through Drop, while the dialog test
// hands its steps to WhenShown before the dialog opens. The last test needs no window and calls
// DroppedFolder directly.
class FolderFieldTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // GTEST_SKIP in the base class returns from the base SetUp alone, so without this check
        // the window would still be opened on a platform that is not xcb.
        if (IsSkipped()) return;
        // Both folders and one of the pages begin with "d", so typing that letter shows whether
        // completion leaves files out.
        tree_.MakeDir("site/docs");
        tree_.MakeDir("site/data");
        tree_.WriteFile("site/download.htm");
        tree_.WriteFile("site/index.htm");
        window_ = OpenFramedWindow();
        path_ = Child<QLineEdit>(*window_, "edPath");
        // A fatal failure in SetUp keeps the test body from running, so the tests use path_
        // without checking it again.
        ASSERT_NE(path_, nullptr);
    }

    // The folder as the field shows it: no trailing separator.
    QString Folder(const std::string& relative) const {
        // The size check keeps the root: "/" stays "/", while "/tmp/x//" becomes "/tmp/x".
        QString path = QString::fromStdString(tree_.Path(relative));
        while (path.endsWith('/') && path.size() > 1) path.chop(1);
        return path;
    }
    static QUrl Url(const QString& path) { return QUrl::fromLocalFile(path); }

    // What a file manager puts on a drag of `urls`: the URI list, and the same as text with the
    // CR LF ending each line.
    static std::unique_ptr<QMimeData> FileManagerDrag(const QList<QUrl>& urls) {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls(urls);
        QString text;
        for (const QUrl& url : urls) text += url.toString() + "\r\n";
        // A line edit inserts dropped text by default, so a drop that the folder handling misses
        // would leave this text in the field and fail the comparison.
        mime->setText(text);
        return mime;
    }

    // Drags `mime` onto `target` and drops it there, as the window system delivers a drag;
    // true when the target took the drop.
    static bool Drop(QWidget& target, const QMimeData& mime) {
        // The position is in the target's own coordinates. The events borrow `mime` without owning
        // it, so it has to outlive both sends.
        const QPoint at = target.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        // sendEvent returns after the handlers have run, so the answer can be read at once. A
        // refused enter ends the drag here, and no drop event follows.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<TMainFM> window_;
    // Points at a widget of window_, which owns it; not to be used once the window is gone.
    QLineEdit* path_ = nullptr;
};

TEST_F(FolderFieldTest, DroppedFolderGivesItsLocalPathAndNothingElse) {
    struct Case {
        const char* what;
        QList<QUrl> urls;
        const char* onto;  // a field, or "" for the window itself
        bool taken;
        QString folder;  // what edPath then holds
    };
    const QString docs = Folder("site/docs");
    const QString data = Folder("site/data");
    // With a page, data and docs in one drag, the page is passed over and data wins as the first
    // folder. Refused drags expect "typed", the text set before each case, so a field that was
    // cleared by mistake fails too.
    const std::vector<Case> cases = {
        {"one folder onto the field", {Url(docs)}, "edPath", true, docs},
        {"a folder with a trailing slash", {Url(docs + "/")}, "edPath", true, docs},
        {"onto another field", {Url(data)}, "edSite", true, data},
        {"onto the profile box", {Url(docs)}, "cbPart", true, docs},
        {"onto the window", {Url(data)}, "", true, data},
        {"a page, then folders",
         {Url(Folder("site/index.htm")), Url(data), Url(docs)},
         "edPath",
         true,
         data},
        {"pages only", {Url(Folder("site/index.htm"))}, "edPath", false, "typed"},
        {"a web address", {QUrl("https://example.org/docs/")}, "edPath", false, "typed"},
        {"a folder that is gone", {Url(Folder("site/gone"))}, "edFile", false, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path_->setText("typed");
        Child<QLineEdit>(*window_, "edSite")->setText("site");
        QWidget* target = window_.get();
        if (std::string(c.onto) == "cbPart") {
            // The box is editable, and the drop lands on the line edit inside it, not on the box.
            target = Child<QComboBox>(*window_, "cbPart")->lineEdit();
        } else if (*c.onto != '\0') {
            target = Child<QLineEdit>(*window_, c.onto);
        }
        const std::unique_ptr<QMimeData> mime = FileManagerDrag(c.urls);
        EXPECT_EQ(Drop(*target, *mime), c.taken);
        EXPECT_EQ(path_->text(), c.folder);
        // Wherever the drop lands, the path may go into edPath alone; the other fields keep what
        // they held.
        EXPECT_EQ(Child<QLineEdit>(*window_, "edSite")->text(), "site") << "text went in";
        EXPECT_TRUE(window_->PartText().empty());
    }
}

TEST_F(FolderFieldTest, DropReplacesTheTextAsTypingDoesSoUndoBringsItBack) {
    // Typed rather than set with setText, which would clear the undo history this test relies on.
    QTest::keyClicks(path_, "/old/folder");
    const std::unique_ptr<QMimeData> mime = FileManagerDrag({Url(Folder("site/docs"))});
    ASSERT_TRUE(Drop(*path_, *mime));
    EXPECT_EQ(path_->text(), Folder("site/docs"));
    // One Ctrl+Z has to bring back the whole old text, so removing it and inserting the folder
    // must count as a single undo step.
    QTest::keyClick(path_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(path_->text(), "/old/folder");
}

TEST_F(FolderFieldTest, TextDraggedWithoutUrlsStillGoesIntoAField) {
    // With no URL list there is no folder to take, so the field's ordinary text drop has to go on
    // working and edPath stays empty.
    QMimeData text;
    text.setText("https://example.org");
    auto* site = Child<QLineEdit>(*window_, "edSite");
    site->clear();
    EXPECT_TRUE(Drop(*site, text));
    EXPECT_EQ(site->text(), "https://example.org");
    EXPECT_TRUE(path_->text().isEmpty());
}

TEST_F(FolderFieldTest, BrowseOpensTheFolderDialogAtTheTypedFolder) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // Qt's own, to drive it
    auto* browse = window_->findChild<QAction*>(QStringLiteral("acBrowse"));
    ASSERT_NE(browse, nullptr);
    EXPECT_TRUE(path_->actions().contains(browse)) << "the action is not inside the field";
    path_->setText(Folder("site"));

    QString started_in;
    const QString docs = Folder("site/docs");
    {
        // Must exist before the key press: the dialog runs its event loop inside that call, and
        // the timer acts from there. The block ends the chooser before the second dialog, which
        // its timer could otherwise reject as overdue.
        WhenShown<QFileDialog> chooser([&](QFileDialog& dialog) {
            started_in = dialog.directory().absolutePath();
            EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
            dialog.selectFile(docs);
            // accept() is protected in QFileDialog, so it is called by name as a slot.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        // Pressed in edSite to show that the shortcut works while another field has the focus.
        QTest::keyClick(Child<QLineEdit>(*window_, "edSite"), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(chooser.seen());
    }
    EXPECT_EQ(started_in, Folder("site"));
    EXPECT_EQ(path_->text(), docs);

    // Cancelled, it leaves the field as it was.
    WhenShown<QFileDialog> canceller(
        [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    browse->trigger();
    EXPECT_TRUE(canceller.seen());
    EXPECT_EQ(path_->text(), docs);
}

TEST_F(FolderFieldTest, CompletionOffersTheFoldersOnly) {
    QCompleter* completer = path_->completer();
    ASSERT_NE(completer, nullptr);
    auto* folders = qobject_cast<QFileSystemModel*>(completer->model());
    ASSERT_NE(folders, nullptr);
    path_->setFocus();
    // Typed as a user types: the folders are read while the user goes on typing, and the
    // completion comes once a folder's entries are known.
    QTest::keyClicks(path_, Folder("site") + "/");
    // The model reads folders in the background. The site holds four entries, two of them folders,
    // so a count of 2 means that reading is done and the pages are filtered out; with the pages
    // let in, the wait would time out.
    ASSERT_TRUE(WaitFor([&] { return folders->rowCount(folders->index(Folder("site"))) == 2; }))
        << "the site's folders were not read";
    QTest::keyClick(path_, Qt::Key_D);
    std::vector<QString> offered;
    const bool shown = WaitFor([&] {
        QAbstractItemModel* model = completer->completionModel();
        if (!completer->popup()->isVisible() || model->rowCount() < 2) return false;
        offered.clear();
        for (int row = 0; row < model->rowCount(); ++row) {
            offered.push_back(model->index(row, 0).data().toString());
        }
        return true;
    });
    ASSERT_TRUE(shown) << "no completion popup " << completer->completionPrefix() << " rows "
                       << completer->completionModel()->rowCount() << " visible "
                       << completer->popup()->isVisible() << " focus "
                       << (QApplication::focusWidget() == path_) << " text " << path_->text();
    // The order of the offers is not under test.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<QString>{"data", "docs"}));

    // Down and Return take whichever folder is listed first, so either is right, but the field
    // must hold its full path and not just the name.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_TRUE(path_->text() == Folder("site/data") || path_->text() == Folder("site/docs"))
        << path_->text();
}

TEST(DroppedFolder, FindsTheFirstLocalFolderAmongTheUrls) {
    testing::TempTree tree;
    // The space and the Cyrillic letter are percent-encoded in a URL and must come back decoded.
    tree.MakeDir("a b/ц");
    tree.WriteFile("page.htm");
    const QString folder = QString::fromStdString(tree.Path("a b/ц"));
    const QString clean = folder.endsWith('/') ? folder.chopped(1) : folder;
    struct Case {
        const char* what;
        QList<QUrl> urls;
        QString expected;
    };
    // In the dot segments case the path climbs from "ц" to "a b", enters "ц" again and stays
    // there, so it must reduce to the plain folder path.
    const std::vector<Case> cases = {
        {"space and Cyrillic", {QUrl::fromLocalFile(clean)}, clean},
        {"dot segments", {QUrl::fromLocalFile(clean + "/../ц/.")}, clean},
        {"a file first",
         {QUrl::fromLocalFile(QString::fromStdString(tree.Path("page.htm"))),
          QUrl::fromLocalFile(clean)},
         clean},
        {"other schemes", {QUrl("smb://host/share"), QUrl("https://example.org/")}, ""},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        mime.setUrls(c.urls);
        EXPECT_EQ(DroppedFolder(mime), c.expected) << c.what;
    }
    // The text spells a valid URL of an existing folder, yet only a real URL list counts as a
    // dropped folder.
    QMimeData text;
    text.setText(QUrl::fromLocalFile(clean).toString());
    EXPECT_EQ(DroppedFolder(text), "") << "text that reads as a URL";
}

}  // namespace
}  // namespace velmora
