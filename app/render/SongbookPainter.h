#pragma once

// The one routine that takes a songbook through the printing steps
// (BeginDocument, CountPages, RenderPages, EndDocument) on a drawing
// surface. Printing, PDF files, print preview, the mini preview and the song
// editor's live page differ only in the surface they pass and in what they
// ask for here.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

class TDrawingSurface;
class TSongPrinter;

struct TPrintRequest
{
    // Pages to print; 0 and 0 print every page.
    std::uint32_t fromPage = 0;
    std::uint32_t toPage = 0;
    // The table of contents before the songs, also when "Print Table of
    // Contents" is off.
    bool tableOfContents = false;
    // Only the table of contents (with the page numbers the songs would get).
    bool tableOfContentsOnly = false;
    // The title a PDF file carries in its document information (the
    // songbook's name); empty: the first song's title.
    std::wstring documentTitle;
    // Set by another thread to stop the job: checked before every song of
    // every pass. A stopped job ends with cancelled set and ok false.
    const std::atomic<bool>* abort = nullptr;
};

struct TPrintResult
{
    bool ok = false;
    // The device could not be drawn on (e.g. an unwritable PDF file).
    bool deviceFailed = false;
    // The abort flag of the request stopped the job.
    bool cancelled = false;
    // Pages of the whole songbook, as the counting pass found them.
    int totalPages = 0;
    // The sheet on which each song begins (0: not laid out), in song order.
    std::vector<int> startPages;
    // One line when ok is false.
    std::string error;
};

// How the pages reach the surface.
struct TPaintOptions
{
    // Preview: every page is laid out from the start of the songbook and only
    // the page asked for is drawn, exactly as the printer would get it; each
    // page is then its own call of RenderPages. Otherwise the pages of the
    // request are drawn in one pass.
    bool preview = false;
    // In a preview, the pages drawn: 0 draws every counted page in turn,
    // any other number only that page.
    std::uint32_t previewPage = 0;
    // Without the counting pass no song knows its start page (a single song
    // on a display needs none).
    bool countPages = true;
    // Changes to the renderer's settings after the songs are added (the mini
    // preview's own margins and layout, for instance).
    std::function<void(TSongPrinter&)> setUp;
};

// Why the request cannot be printed at all (an empty page range), or "".
std::string RequestError(const TPrintRequest& request);

// Lays out and draws copies of the songs (each keeps its own transposition
// and print flags; every one follows the "Auto Space" of the settings) on
// the surface, which must be ready for drawing.
TPrintResult PaintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, TDrawingSurface& surface,
                           const TPrintRequest& request = {}, const TPaintOptions& pages = {});
