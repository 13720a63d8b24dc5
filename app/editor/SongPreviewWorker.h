#pragma once

// Lays the editor's text out off the user-interface thread: the printed
// pages (through the print preview's paint routine, on the printer's paper)
// or the slides as full screen shows them, recorded as a picture, together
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

#include <QPicture>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "editor/SongTextEdit.h"
#include "prefs/CXPrefs.h"
#include "render/DrawingSurface.h"
#include "song/SongFile.h"

// Draws the songs' pages on the surface, one page after the other (each
// between StartPage and EndPage), and returns the page count; the print
// preview's routine. Called on the worker thread.
using TPaintPages = std::function<int(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                                      TDrawingSurface& surface)>;

struct TPreviewJob
{
    std::uint64_t generation = 0;
    QString text;     // the editor's text, "\n" line breaks
    QString fileName; // the song's file name, for footers that show it
    TCXPrefValues prefs;
    bool slides = false;
    TDeviceCaps page; // the printer's page at the preview's resolution
    QSize slide;      // the full-screen window's size
};

struct TPreviewResult
{
    std::uint64_t generation = 0;
    std::shared_ptr<const QPicture> picture;
    QSize sheet;    // one page or slide, in picture units
    int sheets = 0; // pages or slides, one below the other
    int gap = 0;    // between them
    std::vector<TEditorWarning> warnings;
    double layoutMilliseconds = 0;
};

class TSongPreviewWorker
{
public:
    // done is called on the worker thread with every finished layout that
    // no newer job has replaced in the meantime.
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
    // The text as a song file the reader can walk.
    std::optional<TSongFile> WriteSong(const TPreviewJob& job);

    TPaintPages mPaintPages;
    std::function<void(TPreviewResult)> mDone;
    QTemporaryDir mFolder;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<TPreviewJob> mPending;
    bool mStop = false;
    std::thread mThread;
};

// The default page when no printer set-up is given: A4 portrait at the dpi.
TDeviceCaps DefaultPreviewPage(int dpi);
