#pragma once

// Printing a songbook without the main window: the songs are laid out by a
// TSongPrinter on any Qt paint device, a PDF file or a printer the caller
// has set up, through the same four steps a print job runs (BeginDocument,
// CountPages, RenderPages, EndDocument).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPageLayout>
#include <QPageSize>

#include "prefs/CXPrefs.h"
#include "render/PdfFinish.h"
#include "song/SongFile.h"

class QPaintDevice;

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
};

struct TPrintResult
{
    bool ok = false;
    // The device could not be drawn on (e.g. an unwritable PDF file).
    bool deviceFailed = false;
    // Pages of the whole songbook, as the counting pass found them.
    int totalPages = 0;
    // The sheet on which each song begins (0: not laid out), in song order.
    std::vector<int> startPages;
    // One line when ok is false.
    std::string error;
};

// Lays out and draws the songs (copied; each keeps its own transposition
// and print flags) with the settings on the device, which must not have an
// active painter.
TPrintResult PrintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                           QPaintDevice& device, const TPrintRequest& request = {});

// "DevMode Orientation" when the user chose one (1 portrait, 2 landscape);
// otherwise landscape for two discrete cells per page and portrait for every
// other layout.
// The document information and bookmarks of a PDF file holding these pages
// of the songs (startPages as PrintSongbook found them).
TPdfLabels SongbookPdfLabels(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                             const TPrintRequest& request, const std::vector<int>& startPages);

QPageLayout::Orientation DefaultOrientation(const TCXPrefValues& prefs);

// The paper of the user's locale (LC_PAPER): US Letter where the locale
// uses it, A4 everywhere else.
QPageSize::PageSizeId LocalePaper();
// "A4" or "Letter", in any case; false for other names.
bool PaperFromName(std::string_view name, QPageSize::PageSizeId& paper);

// Writes the songbook as a PDF file on the paper, in the orientation above,
// without printer margins (the page margins are the settings'). The file is
// complete when the function returns. It carries a title, an author (the
// artists of a single song), a subject and a bookmark for every song that
// starts on one of its pages, and is stored compactly (PDF 1.5).
TPrintResult WritePdf(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                      const std::string& utf8Path, QPageSize::PageSizeId paper,
                      const TPrintRequest& request = {});
