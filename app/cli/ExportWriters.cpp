/*
 * Writes an export job to its file in the format asked for. WriteExport looks the format's name up
 * in a table of small writers, and these pass the job to ExportFile, which turns the job's choices
 * into file options and calls WriteSongbookFile.
 */
#include "cli/ExportFormats.h"

#include <cstring>

#include "export/SongbookExport.h"

namespace {

bool ExportFile(TSongbookFileFormat format, const TExportJob& job, std::string& error)
{
    TSongbookFileOptions options;
    // The main program's text export has no table of contents; here it is
    // written only when asked for.
    options.plainTextContents = job.tableOfContents;
    options.tableOfContentsOnly = job.tableOfContentsOnly;
    return WriteSongbookFile(format, job.songs, job.prefs, job.output, options, error);
}

bool ExportText(const TExportJob& job, std::string& error)
{
    return ExportFile(TSongbookFileFormat::PlainText, job, error);
}

bool ExportChordPro(const TExportJob& job, std::string& error)
{
    return ExportFile(TSongbookFileFormat::ChordPro, job, error);
}

bool ExportHtml(const TExportJob& job, std::string& error)
{
    return ExportFile(TSongbookFileFormat::Html, job, error);
}

bool ExportRtf(const TExportJob& job, std::string& error)
{
    return ExportFile(TSongbookFileFormat::Rtf, job, error);
}

} // namespace

bool WriteExport(const TExportFormat& format, const TExportJob& job, std::string& error)
{
    static const struct
    {
        const char* name;
        bool (*write)(const TExportJob& job, std::string& error);
    } writers[] = {
        {"text", &ExportText},
        {"chordpro", &ExportChordPro},
        {"html", &ExportHtml},
        {"rtf", &ExportRtf},
    };
    // The names must match exactly, upper and lower case included. A format without a row in the
    // table ends in the error text below and false, so a new format needs a writer and a row here
    // too.
    for (const auto& writer : writers)
        if (std::strcmp(writer.name, format.name) == 0)
            return writer.write(job, error);
    error = std::string("no writer for the format '") + format.name + "'";
    return false;
}
