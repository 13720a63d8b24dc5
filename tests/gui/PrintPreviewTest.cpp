// The print preview shows the pages a print job produces: as many as the
// counting pass finds, on the shared printer set-up, with the main window
// hidden while it is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>

#include "output/PageSetup.h"
#include "output/PrintPreview.h"
#include "prefs/CXPrefs.h"
#include "render/qt/PrintSongbook.h"
#include "render/qt/QtSurface.h"

namespace {

TCXPrefValues LoadedPrefs(std::int32_t songsPerPage)
{
    TCXPrefs prefs;
    prefs.Load();
    prefs.songsPerPage = songsPerPage;
    return prefs.Snapshot();
}

std::vector<TSongFile> ExampleSongs(const TCXPrefValues& prefs)
{
    std::vector<TSongFile> songs;
    const QDir folder(QStringLiteral(CX_SOURCE_DIR "/examples/songs"));
    for (const QString& name : folder.entryList({QStringLiteral("*.cho")}, QDir::Files, QDir::Name))
        songs.emplace_back(TPath(folder.filePath(name).toStdWString()), prefs);
    return songs;
}

// Pages of the same songs printed to a PDF printer in one pass, the way a
// print job runs the renderer.
int PrintedPages(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, QPrinter& like)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("cx-preview-test.pdf")));
    printer.setPageLayout(like.pageLayout());
    std::vector<TSongFile> withAutoSpace = songs;
    for (TSongFile& song : withAutoSpace)
        song.SetAutoSpace(prefs.autoSpace);
    const TPrintResult result = PrintSongbook(withAutoSpace, prefs, printer);
    QFile::remove(printer.outputFileName());
    return result.ok ? result.totalPages : -1;
}

} // namespace

TEST(PrintPreview, ShowsAsManyPagesAsTheCountingPassFinds)
{
    for (std::int32_t layout : {1, 2, 4, 10, 20}) {
        const TCXPrefValues prefs = LoadedPrefs(layout);
        const std::vector<TSongFile> songs = ExampleSongs(prefs);
        ASSERT_GE(songs.size(), 10u);
        CPrintPreview preview(nullptr, {[&] { return songs; }, {}, [&] { return prefs; }});
        preview.View()->updatePreview();
        EXPECT_GT(preview.CountedPages(), 0) << layout;
        EXPECT_EQ(preview.View()->pageCount(), preview.CountedPages()) << "layout " << layout;
        EXPECT_EQ(preview.View()->pageCount(), PrintedPages(songs, prefs, preview.Printer()))
            << "layout " << layout;
    }
}

TEST(PrintPreview, PagesUseTheSharedOrientation)
{
    // Two cells per page and no stored orientation: landscape, as the print
    // dialog would start.
    const TCXPrefValues prefs = LoadedPrefs(2);
    CPrintPreview preview(nullptr, {[] { return std::vector<TSongFile>(); }, {}, [&] { return prefs; }});
    EXPECT_EQ(preview.Printer().pageLayout().orientation(),
              TPrinterSetup::Shared().OrientationChosen()
                  ? ToQtOrientation(TPrinterSetup::Shared().DevMode().Orientation())
                  : QPageLayout::Landscape);
    EXPECT_EQ(preview.Printer().pageLayout().pageSize().id(), TPrinterSetup::Shared().PageSize().id());
    // An empty songbook still gives one page and does not fail.
    preview.View()->updatePreview();
    EXPECT_EQ(preview.View()->pageCount(), preview.CountedPages());
}

TEST(PrintPreview, HidesTheMainWindowRaisesWhenOpenAndPrintsThroughIt)
{
    const TCXPrefValues prefs = LoadedPrefs(1);
    const std::vector<TSongFile> songs = ExampleSongs(prefs);
    QWidget mainWindow;
    mainWindow.show();
    int printed = 0;
    auto source = [&]() -> CPrintPreview::TSource {
        return {[&] { return songs; }, [&] { ++printed; }, [&] { return prefs; }};
    };

    CPrintPreview* preview = OpenOrRaisePrintPreview(&mainWindow, source());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(OpenOrRaisePrintPreview(&mainWindow, source()), preview); // only raised
    EXPECT_EQ(OpenPrintPreview(), preview);

    // "Print..." closes the preview, brings the main window back, and then
    // starts the job.
    QPointer<CPrintPreview> watched(preview);
    auto* print = preview->findChild<QAction*>(QStringLiteral("cmd57607"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(mainWindow.isVisible());
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(OpenPrintPreview(), nullptr);

    // Closing without printing brings the main window back too.
    preview = OpenOrRaisePrintPreview(&mainWindow, source());
    EXPECT_FALSE(mainWindow.isVisible());
    preview->close();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(printed, 1);
}

TEST(PrintPreview, CounterAndButtonsFollowThePageInView)
{
    const TCXPrefValues prefs = LoadedPrefs(1);
    const std::vector<TSongFile> songs = ExampleSongs(prefs);
    CPrintPreview preview(nullptr, {[&] { return songs; }, {}, [&] { return prefs; }});
    preview.resize(800, 600);
    preview.show();
    preview.View()->updatePreview();
    QApplication::processEvents();
    const int pages = preview.View()->pageCount();
    ASSERT_GE(pages, 3);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("pageNumber"));
    auto* next = preview.findChild<QAction*>(QStringLiteral("nextPage"));
    auto* previous = preview.findChild<QAction*>(QStringLiteral("previousPage"));
    ASSERT_TRUE(label && next && previous);
    const auto shows = [&](int page) {
        QApplication::processEvents();
        EXPECT_EQ(preview.View()->currentPage(), page);
        EXPECT_EQ(label->text(), QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        EXPECT_EQ(previous->isEnabled(), page > 1) << page;
        EXPECT_EQ(next->isEnabled(), page < pages) << page;
    };
    shows(1);
    for (int page = 2; page <= pages; ++page) {
        next->trigger();
        shows(page);
    }
    next->trigger(); // nothing after the last page
    shows(pages);
    previous->trigger();
    shows(pages - 1);

    // Scrolled to the top by the bar, not the buttons.
    auto* view = preview.View()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    shows(1);
}
