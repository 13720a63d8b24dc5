#include "cli/ExportFormats.h"

#include <cerrno>
#include <utility>

#include "cli/Cli.h"
#include "export/ChordProOutput.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"
#include "render/PrintSongbook.h"

namespace {

std::string WriteFailure(const TExportJob& job, int fileError)
{
    std::string text = "writing " + job.output.NativeText() + " failed";
    if (fileError != 0)
        text += ": " + ErrnoText(fileError);
    return text + "; the file was left as it was";
}

bool ExportText(const TExportJob& job, std::string& error)
{
    TSongPlaintexter writer(job.output, job.prefs);
    if (!writer.IsOpen()) {
        error = "cannot write " + job.output.NativeText() + ": " + ErrnoText(writer.FileError());
        return false;
    }
    for (const TSongFile& song : job.songs)
        writer.AddSong(song);
    // The main program's text export has no table of contents; here it is
    // written only when asked for.
    if (job.tableOfContents)
        writer.OutputTableOfContents();
    bool ok = writer.OutputSongs();
    ok = writer.Close() && ok;
    if (!ok)
        error = WriteFailure(job, writer.FileError());
    return ok;
}

// The songbook through one of the writers that take their table of contents
// from the settings ("Print Table of Contents", on with --toc).
template <class Writer, class... Extra>
bool ExportWith(const TExportJob& job, std::string& error, Extra&&... extra)
{
    Writer writer(job.output, job.prefs, std::forward<Extra>(extra)...);
    if (!writer.IsOpen()) {
        error = "cannot write " + job.output.NativeText() + ": " + ErrnoText(writer.FileError());
        return false;
    }
    for (const TSongFile& song : job.songs)
        writer.AddSong(song);
    writer.tableOfContentsOnly = job.tableOfContentsOnly;
    bool ok = writer.OutputSongs();
    ok = writer.Close() && ok;
    if (!ok)
        error = WriteFailure(job, writer.FileError());
    return ok;
}

bool ExportChordPro(const TExportJob& job, std::string& error)
{
    return ExportWith<TChordProOutput>(job, error);
}

bool ExportHtml(const TExportJob& job, std::string& error)
{
    return ExportWith<TSongHTMLer>(job, error);
}

bool ExportRtf(const TExportJob& job, std::string& error)
{
    // Chord rows are lined up in the printer fonts, measured on the screen.
    return ExportWith<RTFOutput>(job, error, TTextMeasurerFactory(&MakeScreenTextMeasurer));
}

// The pages as the printer would print them, on the paper asked for or the
// locale's, in the orientation of the printer settings.
bool ExportPdf(const TExportJob& job, std::string& error)
{
    QPageSize::PageSizeId paper = LocalePaper();
    if (!job.paper.empty() && !PaperFromName(job.paper, paper)) {
        error = "unknown paper '" + job.paper + "'";
        return false;
    }
    TPrintRequest request;
    request.fromPage = job.fromPage;
    request.toPage = job.toPage;
    request.tableOfContents = job.tableOfContents;
    request.tableOfContentsOnly = job.tableOfContentsOnly;
    request.documentTitle = job.title;
    const TPrintResult result = WritePdf(job.songs, job.prefs, job.output.NativeText(), paper, request);
    if (!result.ok)
        error = result.error;
    return result.ok;
}

} // namespace

const std::vector<TExportFormat>& ExportFormats()
{
    static const std::vector<TExportFormat> formats = {
        {"text", "plain text, chords over lyrics (\"Song Encoding\")", false, &ExportText},
        {"chordpro", "ChordPro, UTF-8 (reads back as the same songs)", false, &ExportChordPro},
        {"html", "one HTML 4.01 page, styles from the HTML settings", false, &ExportHtml, true},
        {"rtf", "RTF document, Windows-1252, fonts from the printer settings", true, &ExportRtf, true},
        {"pdf", "PDF pages as the printer prints them (--paper, --pages)", true, &ExportPdf, true, true},
    };
    return formats;
}

const TExportFormat* FindExportFormat(std::string_view name)
{
    for (const TExportFormat& format : ExportFormats())
        if (name == format.name)
            return &format;
    return nullptr;
}
