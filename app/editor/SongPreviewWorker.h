#pragma once

// Lays the editor's text out off the user-interface thread: the printed
// pages (through the one paint routine of printing and print preview, on
// the printer's page at the printer's resolution, so that every text is
// measured as the printer measures it) or the slides as full screen shows
// them, each drawn as a picture of the width the view shows it at, together
// with the reader's warnings. One layout runs at a time; a newer text
// replaces one that waits, so typing never queues work up.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "editor/SongTextEdit.h"
#include "prefs/CXPrefs.h"
#include "render/DrawingSurface.h"
#include "song/SongFile.h"

// Draws the songs' pages on the surface, one page after the other (each
// between StartPage and EndPage), and returns the page count; the printing
// routine. Called on the worker thread.
using TPaintPages = std::function<int(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                                      TDrawingSurface& surface)>;

struct TPreviewJob
{
    std::uint64_t generation = 0;
    QString text; // the editor's text, "\n" line breaks
    // The song's file: footers show its name and path. It is not read.
    QString path;
    TCXPrefValues prefs;
    bool slides = false;
    TDeviceCaps page; // the printer's page at the printer's resolution
    QSize slide;      // the full-screen window's size
    // The width of one sheet in the view, in device pixels; 0: a default.
    int pixelWidth = 0;
};

struct TPreviewResult
{
    std::uint64_t generation = 0;
    // The pages or slides, one picture each, all of the same size.
    std::shared_ptr<const std::vector<QImage>> sheets;
    QSize sheet;        // one page or slide in its own units (its shape)
    int pixelWidth = 0; // the width the pictures were drawn at
    std::vector<TEditorWarning> warnings;
    double layoutMilliseconds = 0;

    int SheetCount() const { return sheets ? int(sheets->size()) : 0; }
};

class TSongPreviewWorker
{
public:
    // done is called on the worker thread with every finished layout that
    // no newer job has replaced in the meantime. Without paintPages the
    // pages are painted as printing paints them (PaintSongbook).
    TSongPreviewWorker(TPaintPages paintPages, std::function<void(TPreviewResult)> done);
    ~TSongPreviewWorker(); // waits for the layout in progress
    TSongPreviewWorker(const TSongPreviewWorker&) = delete;
    TSongPreviewWorker& operator=(const TSongPreviewWorker&) = delete;

    // Hands the job over; a job still waiting is dropped.
    void Submit(TPreviewJob job);

    // Lays out on the calling thread (tests, benchmarks).
    TPreviewResult Run(const TPreviewJob& job);

private:
    void Loop();

    TPaintPages mPaintPages;
    std::function<void(TPreviewResult)> mDone;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<TPreviewJob> mPending;
    bool mStop = false;
    std::thread mThread;
};

// The page when no printer set-up is given, as a PDF file gets it: the
// locale's paper in the orientation the settings give, without margins, at
// the resolution.
TDeviceCaps DefaultPreviewPage(const TCXPrefValues& prefs, int dpi = 1200);
