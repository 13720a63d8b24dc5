// The main window's view commands reach the preview, the page set-up and
// the fonts dialogs, and its selection reaches the mini preview.
#include "ShellTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include "output/MiniPreview.h"
#include "output/PrintPreview.h"
#include "ui/CX02Ids.h"

namespace {

// Builds on the window that the base fixture opens as dlg. The commands are triggered through
// their actions, as a menu would do it, and the tests then look at which window or dialog came up.
class ViewCommands : public cxtest::TWindowFixture
{
protected:
    // A window whose songbook holds every song of the folder.
    void OpenWithSongbook()
    {
        AddSong(QStringLiteral("a.cho"), QStringLiteral("Alpha"), QStringLiteral("G"));
        AddSong(QStringLiteral("b.cho"), QStringLiteral("Bravo"), QStringLiteral("D"));
        AddSong(QStringLiteral("c.cho"), QStringLiteral("Charlie"));
        Open();
        dlg->SongList()->selectAll();
        // Works on the selection, so selectAll() has to come first.
        dlg->AddSelectedSongs();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(dlg->PrintListCount(), 3);
    }

    // Closes the next modal dialog, after checking its caption.
    static void RejectNextDialog(QString* caption)
    {
        // Must be called before the command is triggered. A modal dialog holds up trigger() until
        // it closes, so the timer has to be waiting already and fires inside the dialog's own
        // event loop. If no dialog is up, the caption keeps its old text and the caller's
        // comparison fails.
        QTimer::singleShot(0, [caption] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                *caption = dialog->windowTitle();
                dialog->reject();
            }
        });
    }
};

} // namespace

TEST_F(ViewCommands, PrintPreviewHidesTheWindowAndShowsTheSongbook)
{
    OpenWithSongbook();
    dlg->Action(CxCmd::kPrintPreview)->trigger();
    CPrintPreview* preview = OpenPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(dlg->isVisible());
    // Paints the pages at once, so that both page counts are settled before they are read.
    preview->View()->updatePreview();
    EXPECT_GT(preview->CountedPages(), 0);
    EXPECT_EQ(preview->View()->pageCount(), preview->CountedPages());

    // Given again while open: the same preview.
    dlg->Action(CxCmd::kPrintPreview)->trigger();
    EXPECT_EQ(OpenPrintPreview(), preview);

    preview->close();
    EXPECT_TRUE(dlg->isVisible());
    // Objects given to deleteLater() are not destroyed until their deferred delete event is
    // handled. Sending those events here lets the next line see the state after the preview is
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenPrintPreview(), nullptr);
}

TEST_F(ViewCommands, FontsAndPageSetupCommandsOpenTheirDialogs)
{
    Open();
    QString caption;
    RejectNextDialog(&caption);
    dlg->Action(CxCmd::kFontsPrinter)->trigger();
    EXPECT_EQ(caption, QStringLiteral("Printer Font Settings"));

    RejectNextDialog(&caption);
    dlg->Action(CxCmd::kFontsFullScreen)->trigger();
    EXPECT_EQ(caption, QStringLiteral("Full Screen Font Settings"));

    RejectNextDialog(&caption);
    dlg->Action(CxCmd::kPageSetup)->trigger();
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" Page Setup - "))) << caption.toStdString();
}

TEST_F(ViewCommands, MiniPreviewShowsTheSelectedEntry)
{
    OpenWithSongbook();
    auto* preview = dynamic_cast<CCX02MiniPreview*>(dlg->MiniPreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), ControlObjectName(CxCtl::kMiniPreview));

    dlg->SongList()->clearSelection();
    dlg->PrintList()->clearSelection();
    EXPECT_FALSE(preview->HasSong());
    // Making an entry current also selects it, and the mini preview follows the selection: row 1
    // gives it a song, and clearing the selection takes the song away.
    dlg->PrintList()->setCurrentIndex(dlg->PrintList()->model()->index(1, 0));
    EXPECT_TRUE(preview->HasSong());
    dlg->PrintList()->clearSelection();
    EXPECT_FALSE(preview->HasSong());

    // The wheel over the window scrolls the preview one line.
    QApplication::processEvents();
    const int before = preview->Offset().y();
    // A delta of -120 is one notch of a common wheel, turned down, and should move the preview by
    // a single step.
    QWheelEvent down(QPointF(5, 5), dlg->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event is delivered before this call returns, so the offset can be compared right away.
    QApplication::sendEvent(dlg.get(), &down);
    EXPECT_EQ(preview->Offset().y(), before + preview->VerticalBar()->singleStep());
}
