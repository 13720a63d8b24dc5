#include "cli/ExportFormats.h"

#include <cerrno>

#include "cli/Cli.h"
#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"

namespace {

bool ExportText(const TExportJob& job, std::string& error)
{
    errno = 0;
    TSongPlaintexter writer(job.output, job.prefs);
    if (!writer.IsOpen()) {
        error = "cannot write " + job.output.NativeText() + ": " + ErrnoText(errno);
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
        error = "writing " + job.output.NativeText() + " failed";
    return ok;
}

} // namespace

const std::vector<TExportFormat>& ExportFormats()
{
    static const std::vector<TExportFormat> formats = {
        {"text", "plain text, chords over lyrics (\"Song Encoding\")", false, &ExportText},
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
