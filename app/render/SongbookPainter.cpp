/*
 * Copies the songs into a printer object, applies the request and the caller's own set-up, then
 * begins, counts, draws and ends the document through one measuring wrapper around the surface.
 * Counting comes before drawing because its total bounds both the page range and the preview loop.
 * Once the document has begun, every return ends it first.
 */
#include "render/SongbookPainter.h"

#include "render/MeasureCacheSurface.h"
#include "render/SongPrinter.h"

std::string RequestError(const TPrintRequest& request)
{
    // 0 to 0 and 3 to 3 pass; 5 to 0 is refused, so a zero toPage does not mean "to the end" after
    // a nonzero fromPage.
    return request.toPage < request.fromPage ? "the page range is empty" : "";
}

TPrintResult PaintSongbook(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, TDrawingSurface& surface,
                           const TPrintRequest& request, const TPaintOptions& pages)
{
    TPrintResult result;
    result.error = RequestError(request);
    if (!result.error.empty())
        return result;
    // The counting pass and the drawn pages measure the same lines again.
    TMeasureCacheSurface measured(surface);
    TSongPrinter printer(prefs);
    for (const TSongFile& song : songs) {
        // Every entry follows the "Auto Space" of the moment, whatever it
        // was when the entry was added.
        TSongFile entry(song);
        entry.SetAutoSpace(prefs.autoSpace);
        printer.AddSong(entry);
    }
    // Only switches the contents on; a false request leaves the printer's own setting alone.
    if (request.tableOfContents)
        printer.printTableOfContents = true;
    printer.tableOfContentsOnly = request.tableOfContentsOnly;
    printer.SetAbortFlag(request.abort);
    // Runs last so that it can override the settings above, and before counting so that counted
    // and drawn pages share one layout.
    if (pages.setUp)
        pages.setUp(printer);

    TPrintInfo info;
    info.fromPage = request.fromPage;
    info.toPage = request.toPage;
    if (printer.BeginDocument(&measured, &info) == 0) {
        result.error = "cannot begin the document";
        return result;
    }
    if (pages.countPages) {
        result.totalPages = printer.CountPages(&measured, &info);
        for (const auto& entry : printer.Songs())
            result.startPages.push_back(entry->startPage);
        if (printer.Aborted()) {
            printer.EndDocument(&measured, &info);
            result.cancelled = true;
            result.error = "cancelled";
            return result;
        }
        // Needs the counted total, so it is skipped without the counting pass. A toPage past the
        // end is not refused here.
        if (request.fromPage > std::uint32_t(result.totalPages)) {
            printer.EndDocument(&measured, &info);
            result.error = "the songbook has only " + std::to_string(result.totalPages) +
                           (result.totalPages == 1 ? " page" : " pages");
            return result;
        }
    }
    if (!pages.preview) {
        printer.RenderPages(&measured, &info);
    } else {
        info.preview = true;
        const std::uint32_t first = pages.previewPage != 0 ? pages.previewPage : 1;
        // Page 0 relies on the counting pass: uncounted, the total is 0 and the loop from 1 to 0
        // draws nothing.
        const std::uint32_t last = pages.previewPage != 0 ? pages.previewPage : std::uint32_t(result.totalPages);
        for (std::uint32_t page = first; page <= last; ++page) {
            info.requestedPage = page;
            printer.RenderPages(&measured, &info);
        }
    }
    printer.EndDocument(&measured, &info);
    // Catches a stop during drawing; the counted total and start pages stay in the result.
    if (printer.Aborted()) {
        result.cancelled = true;
        result.error = "cancelled";
        return result;
    }
    result.ok = true;
    return result;
}
