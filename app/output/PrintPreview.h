#pragma once

// The print preview: the songbook's pages exactly as a print job would
// produce them, on the paper and in the orientation of the shared printer
// set-up. While it is open the main window is hidden; closing it brings the
// main window back. Its "Print..." button closes it and starts a normal
// print job through the main window.

#include <functional>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

class QAction;
class TDrawingSurface;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// Lays the songs out with one renderer and draws every page on the printer:
// the counting pass first, then each page on its own (the preview flag set
// and that page requested), as the preview shows them. Each song gets the
// "Auto Space" setting, as in a print job. Returns the page count of the
// counting pass (0 when nothing could be drawn).
int PaintPreviewPages(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, QPrinter& printer);
// The same on any surface whose pages lie at its device capabilities (the
// song editor records them for its preview). Safe on any thread.
int PaintPreviewPages(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                      TDrawingSurface& surface);

class CPrintPreview : public QMainWindow
{
public:
    struct TSource
    {
        // The songbook entries, copied when the preview opens.
        std::function<std::vector<TSongFile>()> songs;
        // Starts a normal print job (the main window's print command).
        std::function<void()> print;
        // The settings to lay out with; empty: a snapshot of the live ones.
        std::function<TCXPrefValues()> prefs;
    };

    CPrintPreview(QWidget* mainWindow, TSource source);
    ~CPrintPreview() override;

    QPrintPreviewWidget* View() const { return mView; }
    QPrinter& Printer() { return *mPrinter; }
    // Pages counted by the last layout.
    int CountedPages() const { return mCountedPages; }

    // The toolbar's actions.
    void PrintAndClose();
    // Shows the page (kept within the document) and updates the counter.
    void GoToPage(int page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Paint(QPrinter* printer);
    void UpdatePageActions();
    void ToggleTwoPages();

    QPointer<QWidget> mMainWindow;
    TSource mSource;
    std::vector<TSongFile> mSongs;
    std::unique_ptr<QPrinter> mPrinter;
    QPrintPreviewWidget* mView = nullptr;
    QLabel* mPageLabel = nullptr;
    QAction* mNext = nullptr;
    QAction* mPrevious = nullptr;
    QAction* mTwoPages = nullptr;
    int mCountedPages = 0;
};

// Command 57609: opens the preview of the main window, or only raises it
// when one is open. The main window hides until the preview closes.
CPrintPreview* OpenOrRaisePrintPreview(QWidget* mainWindow, CPrintPreview::TSource source);
// The open preview, if any.
CPrintPreview* OpenPrintPreview();
