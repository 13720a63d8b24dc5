/*
 * Shows the songs laid out as pages in a window that takes the main window's place until it
 * closes. The constructor copies the songs and gives the printer the shared set-up; a paint
 * request from the Qt preview widget then runs PaintSongbook on a printer with settings read
 * afresh. Scrolling, paging and layout changes lead to UpdatePageActions, which keeps the counter
 * and the page buttons in step. One process-wide guarded pointer remembers the open window, so a
 * second request raises it instead of building another.
 */
#include "output/PrintPreview.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsView>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include "output/PageSetup.h"
#include "render/SongbookPainter.h"
#include "render/qt/PrintSongbook.h"
#include "render/qt/QtSurface.h"
#include "ui/CX02Ids.h"

namespace {

// The QPointer turns null by itself when the window is destroyed, so testing it is enough to know
// whether a preview exists.
QPointer<CPrintPreview>& OpenPreview()
{
    static QPointer<CPrintPreview> preview;
    return preview;
}

} // namespace

int PaintPreviewPages(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, QPrinter& printer)
{
    TQtSurface surface(printer);
    if (!surface.IsActive())
        return 0;
    return PaintPreviewPages(songs, prefs, surface);
}

int PaintPreviewPages(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                      TDrawingSurface& surface)
{
    TPaintOptions pages;
    pages.preview = true;
    const TPrintResult result = PaintSongbook(songs, prefs, surface, {}, pages);
    return result.ok ? result.totalPages : 0;
}

CPrintPreview::CPrintPreview(QWidget* mainWindow, TSource source)
    : QMainWindow(nullptr), mMainWindow(mainWindow), mSource(std::move(source)),
      mPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("CPrintPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview"));
    if (mainWindow)
        setWindowIcon(mainWindow->windowIcon());

    // The callback is reached through mSource, because the source parameter has already been moved
    // from.
    if (mSource.songs)
        mSongs = mSource.songs();
    const TCXPrefValues prefs = mSource.prefs ? mSource.prefs() : TSingleton<TCXPrefs>::Instance().Snapshot();
    // The set-up goes onto the printer before the preview widget gets it, so the first layout
    // already has the right paper and orientation. Later repaints do not apply it again.
    TPrinterSetup::Shared().ApplyTo(*mPrinter, prefs);

    mView = new QPrintPreviewWidget(mPrinter.get(), this);
    mView->setObjectName(QStringLiteral("previewPages"));
    mView->setAccessibleName(QStringLiteral("Print Preview"));
    mView->setViewMode(QPrintPreviewWidget::SinglePageView);
    mView->setZoomMode(QPrintPreviewWidget::FitInView);
    setCentralWidget(mView);
    connect(mView, &QPrintPreviewWidget::paintRequested, this, &CPrintPreview::Paint);
    connect(mView, &QPrintPreviewWidget::previewChanged, this, &CPrintPreview::UpdatePageActions);

    auto* tools = addToolBar(QStringLiteral("Preview"));
    tools->setObjectName(QStringLiteral("previewToolBar"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The slot's type is left open so that member functions and lambdas both fit. Capturing by
    // reference holds because the helper is used only inside this constructor.
    auto add = [&](const QString& text, const QString& name, const QKeySequence& key, auto slot) {
        QAction* action = tools->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("&Print..."), CommandObjectName(CxCmd::kPrint), QKeySequence::Print,
        &CPrintPreview::PrintAndClose);
    mNext = add(QStringLiteral("&Next Page"), QStringLiteral("nextPage"), QKeySequence(Qt::Key_PageDown),
                [this] { GoToPage(mView->currentPage() + 1); });
    mPrevious =
        add(QStringLiteral("Pre&v Page"), QStringLiteral("previousPage"), QKeySequence(Qt::Key_PageUp),
            [this] { GoToPage(mView->currentPage() - 1); });
    mTwoPages = add(QStringLiteral("&Two Page"), QStringLiteral("twoPages"), QKeySequence(),
                    &CPrintPreview::ToggleTwoPages);
    add(QStringLiteral("Zoom &In"), QStringLiteral("zoomIn"), QKeySequence::ZoomIn,
        [this] { mView->zoomIn(); });
    add(QStringLiteral("Zoom &Out"), QStringLiteral("zoomOut"), QKeySequence::ZoomOut,
        [this] { mView->zoomOut(); });
    add(QStringLiteral("&Fit Page"), QStringLiteral("fitPage"), QKeySequence(),
        [this] { mView->setZoomMode(QPrintPreviewWidget::FitInView); });
    add(QStringLiteral("&Close"), QStringLiteral("closePreview"), QKeySequence(Qt::Key_Escape),
        &QWidget::close);

    mPageLabel = new QLabel(this);
    mPageLabel->setObjectName(QStringLiteral("pageNumber"));
    statusBar()->addWidget(mPageLabel);

    // The page in view changes with every scroll, by bar, wheel or keys;
    // the counter and the buttons follow it.
    if (auto* pages = mView->findChild<QGraphicsView*>()) {
        // The bars belong to the graphics view inside Qt's widget, which is looked up by type.
        // Their range is watched as well as their value, since a zoom or a new layout can change
        // it without a scroll.
        for (QScrollBar* bar : {pages->verticalScrollBar(), pages->horizontalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, &CPrintPreview::UpdatePageActions);
            connect(bar, &QScrollBar::rangeChanged, this, &CPrintPreview::UpdatePageActions);
        }
    }
}

void CPrintPreview::GoToPage(int page)
{
    // std::clamp needs an upper bound no smaller than the lower one, so a document without pages
    // uses 1. With 5 pages, a request for 6 shows 5 and a request for 0 shows 1.
    mView->setCurrentPage(std::clamp(page, 1, std::max(1, mView->pageCount())));
    UpdatePageActions();
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the full
// type to delete it.
CPrintPreview::~CPrintPreview() = default;

void CPrintPreview::Paint(QPrinter* printer)
{
    if (!printer)
        return;
    // The settings are read again for each layout, while the songs stay as they were when the
    // window opened.
    const TCXPrefValues prefs = mSource.prefs ? mSource.prefs() : TSingleton<TCXPrefs>::Instance().Snapshot();
    mCountedPages = PaintPreviewPages(mSongs, prefs, *printer);
}

void CPrintPreview::UpdatePageActions()
{
    const int page = mView->currentPage();
    const int count = mView->pageCount();
    mNext->setEnabled(page < count);
    mPrevious->setEnabled(page > 1);
    mPageLabel->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(page).arg(count) : QString());
}

void CPrintPreview::ToggleTwoPages()
{
    const bool two = mView->viewMode() != QPrintPreviewWidget::FacingPagesView;
    mView->setViewMode(two ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
    // The button names the view that the next click leads to, not the one on screen.
    mTwoPages->setText(two ? QStringLiteral("&One Page") : QStringLiteral("&Two Page"));
}

void CPrintPreview::PrintAndClose()
{
    // The job runs as if started from the main window, which comes back
    // first so the print dialog has its owner.
    std::function<void()> print = mSource.print;
    // The print function was copied to the stack first: closing schedules this window for
    // deletion, and mSource goes with it.
    close();
    if (print)
        print();
}

void CPrintPreview::closeEvent(QCloseEvent* event)
{
    // The main window is shown before the close completes, because by default Qt ends the
    // application when its last visible window closes. The pointer is null if the main window has
    // been destroyed meanwhile.
    if (mMainWindow) {
        mMainWindow->show();
        mMainWindow->raise();
        mMainWindow->activateWindow();
    }
    QMainWindow::closeEvent(event);
    // A closed preview is gone for the command even before it is deleted:
    // the next one opens anew.
    if (event->isAccepted() && OpenPreview() == this)
        OpenPreview() = nullptr;
}

CPrintPreview* OpenPrintPreview()
{
    return OpenPreview().data();
}

CPrintPreview* OpenOrRaisePrintPreview(QWidget* mainWindow, CPrintPreview::TSource source)
{
    QPointer<CPrintPreview>& open = OpenPreview();
    // An open preview keeps the source it was built with; the one passed in now is dropped.
    if (open) {
        open->raise();
        open->activateWindow();
        return open.data();
    }
    open = new CPrintPreview(mainWindow, std::move(source));
    open->showMaximized();
    if (mainWindow)
        mainWindow->hide();
    return open.data();
}
