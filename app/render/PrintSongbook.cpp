/*
 * Lays out songs on a Qt paint device and wraps that in an export to a PDF file. The export has
 * PrintSongbook draw into a PDF held in memory, adds title, author, subject and bookmarks to the
 * bytes, compacts them and only then writes the file. The song start pages that the counting pass
 * finds travel in the result, because the bookmarks are computed from them. Failures come back as
 * ok == false with an error text, and deviceFailed sets output trouble apart from a bad request.
 * Paper and orientation helpers supply the page layout.
 */
#include "render/PrintSongbook.h"

#include <cstdint>
#include <langinfo.h>
#include <locale.h>

#include <QBuffer>
#include <QMarginsF>
#include <QPdfWriter>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/Version.h"
#include "render/MeasureCacheSurface.h"
#include "render/PdfFinish.h"
#include "render/QtSurface.h"
#include "render/SongPrinter.h"
#include "song/SongTitles.h"

namespace {

// Fine enough for the layout arithmetic, which works in whole device units.
constexpr int kPdfResolution = 600;

// The request's title wins. With no title and no songs the result is empty, since there is no
// first song to ask.
std::wstring DocumentTitle(const std::vector<TSongFile>& songs, const TPrintRequest& request)
{
    if (!request.documentTitle.empty() || songs.empty())
        return request.documentTitle;
    return songs.front().Title();
}

} // namespace

// Runs the four document steps on one measuring surface and one info record, so counting and
// printing see the same device and page range. Once BeginDocument has succeeded, each way out
// passes through EndDocument.
TPrintResult PrintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                           QPaintDevice& device, const TPrintRequest& request)
{
    TPrintResult result;
    // The default 0 and 0 passes, as 0 is not below 0. A range of 5 to 3 is refused, and so is 3
    // to 0: an open end has to be given as a large toPage.
    if (request.toPage < request.fromPage) {
        result.error = "the page range is empty";
        return result;
    }
    TQtSurface surface(device);
    if (!surface.IsActive()) {
        result.deviceFailed = true;
        result.error = "cannot draw on the output device";
        return result;
    }
    // The counting pass and the printed pages measure the same lines.
    TMeasureCacheSurface measured(surface);
    TSongPrinter printer(prefs);
    for (const TSongFile& song : songs)
        printer.AddSong(song);
    // The request can only switch the contents on. When it is false, the value the printer took
    // from the settings stays in force.
    if (request.tableOfContents)
        printer.printTableOfContents = true;
    printer.tableOfContentsOnly = request.tableOfContentsOnly;

    TPrintInfo info;
    info.fromPage = request.fromPage;
    info.toPage = request.toPage;
    if (printer.BeginDocument(&measured, &info) == 0) {
        result.error = "cannot begin the document";
        return result;
    }
    // Has to run before the start pages are read, because the layout fills in each entry's
    // startPage during the counting pass.
    result.totalPages = printer.CountPages(&measured, &info);
    for (const auto& entry : printer.Songs())
        result.startPages.push_back(entry->startPage);
    // The range can be checked only now that the page count is known: asking for page 5 of a
    // 3-page songbook stops here. The document has already begun, so it is ended before returning.
    if (request.fromPage > std::uint32_t(result.totalPages)) {
        printer.EndDocument(&measured, &info);
        result.error = "the songbook has only " + std::to_string(result.totalPages) +
                       (result.totalPages == 1 ? " page" : " pages");
        return result;
    }
    printer.RenderPages(&measured, &info);
    printer.EndDocument(&measured, &info);
    result.ok = true;
    return result;
}

// Builds the labels from the request and the start pages without looking at the PDF itself. It
// therefore needs the same request that the pages were printed with, or the bookmarks would point
// at the wrong pages.
TPdfLabels SongbookPdfLabels(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                             const TPrintRequest& request, const std::vector<int>& startPages)
{
    TPdfLabels labels;
    labels.title = DocumentTitle(songs, request);
    if (songs.size() == 1)
        labels.author = MakeArtistText(songs.front().Artists());
    const std::wstring count = std::to_wstring(songs.size()) + (songs.size() == 1 ? L" song" : L" songs");
    if (request.tableOfContentsOnly)
        labels.subject = L"Table of contents of " + count;
    else if (songs.size() == 1)
        labels.subject = L"Song sheet";
    else
        labels.subject = L"Songbook of " + count;
    // The contents alone hold no song's first page.
    if (request.tableOfContentsOnly)
        return labels;
    // A page range prints its first page as the file's first.
    const bool ranged = request.fromPage != 0 || request.toPage != 0;
    // With no lower bound the file starts at page 1. This also makes the test below skip songs
    // with start page 0, which were not laid out.
    const int first = request.fromPage > 0 ? int(request.fromPage) : 1;
    // Stops at the shorter list, so a result without start pages simply gives no bookmarks.
    for (std::size_t i = 0; i < songs.size() && i < startPages.size(); ++i) {
        const int start = startPages[i];
        // Start pages count through the whole songbook. For a range of 5 to 8, a song starting on
        // page 4 or 9 gets no bookmark, even if the one from page 4 runs on into page 5.
        if (start < first || (ranged && std::uint32_t(start) > request.toPage))
            continue;
        TPdfBookmark mark;
        mark.title = songs[i].Title();
        if (mark.title.empty())
            mark.title = DisplayTitle(songs[i], prefs);
        // Converts to a page of this file, counted from 1: with first = 5, a song on page 7 is
        // bookmarked at 7 - 5 + 1 = 3.
        mark.page = start - first + 1;
        labels.bookmarks.push_back(std::move(mark));
    }
    return labels;
}

QPageLayout::Orientation DefaultOrientation(const TCXPrefValues& prefs)
{
    if (prefs.devModeOrientation == 2)
        return QPageLayout::Landscape;
    if (prefs.devModeOrientation == 1)
        return QPageLayout::Portrait;
    return prefs.songsPerPage == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageSize::PageSizeId LocalePaper()
{
    // The empty name selects the locale from the user's environment. A separate locale object is
    // used so that the program's global locale stays as it is.
    locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(0));
    if (!locale)
        return QPageSize::A4;
    // glibc hands the paper size in millimetres as a number in the pointer.
    const auto width =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    // The sizes were copied out as plain integers, so the locale can be released before they are
    // compared.
    freelocale(locale);
    // US Letter, 8.5 by 11 inches, is 216 by 279 in whole millimetres. Both sides must match
    // exactly, and a different size gives A4.
    return width == 216 && height == 279 ? QPageSize::Letter : QPageSize::A4;
}

bool PaperFromName(std::string_view name, QPageSize::PageSizeId& paper)
{
    std::string lower(name);
    // Folds only the ASCII letters by hand, so the result does not depend on the user's locale.
    for (char& c : lower)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "a4") {
        paper = QPageSize::A4;
        return true;
    }
    if (lower == "letter") {
        paper = QPageSize::Letter;
        return true;
    }
    // The output parameter is left untouched here, so a default set by the caller survives an
    // unknown name.
    return false;
}

TPrintResult WritePdf(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                      const std::string& utf8Path, QPageSize::PageSizeId paper, const TPrintRequest& request)
{
    TPrintResult result;
    // PrintSongbook makes the same check, but here it comes before the output file is opened.
    if (request.toPage < request.fromPage) {
        result.error = "the page range is empty";
        return result;
    }
    // The file is written beside its place and takes it only when complete,
    // so a failed export leaves an existing file as it was.
    TAtomicFile file;
    if (!file.Open(utf8Path)) {
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(file.Error());
        return result;
    }
    // The PDF is collected in memory because the finishing steps below work on the complete bytes.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so that nothing is still
        // writing to it.
        QPdfWriter writer(&pdf);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Cantabrix ") + QString::fromStdWString(VersionText()));
        // Viewers show the title instead of the file name.
        writer.setTitle(QString::fromStdWString(DocumentTitle(songs, request)));
        writer.setPageLayout(QPageLayout(QPageSize(paper), DefaultOrientation(prefs), QMarginsF(0, 0, 0, 0)));
        result = PrintSongbook(songs, prefs, writer, request);
    }
    // Replaces the general device message with one that names the file the user asked for.
    if (result.deviceFailed)
        result.error = "cannot write " + utf8Path;
    // Leaves without a commit, so pages from a failed run do not take the place of an existing
    // file.
    if (!result.ok)
        return result;
    std::string bytes(pdf.data().constData(), std::size_t(pdf.data().size()));
    pdf.close();
    // A file the finishing steps do not understand stays as Qt wrote it.
    AddPdfLabels(bytes, SongbookPdfLabels(songs, prefs, request, result.startPages));
    // Runs after the labels are added, so it works on the bytes that already carry them.
    CompactPdf(bytes);
    // Commit is tried only if the write succeeded. A failure of either turns the earlier success
    // into a device error.
    if (!file.Write(bytes) || !file.Commit()) {
        result.ok = false;
        result.deviceFailed = true;
        result.error = "cannot write " + utf8Path + ": " + ErrorText(file.Error());
    }
    return result;
}
