#pragma once

// Printing a songbook on a Qt paint device: a PDF file or a printer the
// caller has set up, through the one paint routine every output shares.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPageLayout>
#include <QPageSize>

#include "prefs/CXPrefs.h"
#include "render/PdfFinish.h"
#include "render/SongbookPainter.h"
#include "song/SongFile.h"

class QPaintDevice;

// Lays out and draws the songs (copied; each keeps its own transposition
// and print flags) with the settings on the device, which must not have an
// active painter. A preview's pages are each drawn on a page of their own.
TPrintResult PrintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                           QPaintDevice& device, const TPrintRequest& request = {},
                           const TPaintOptions& pages = {});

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
