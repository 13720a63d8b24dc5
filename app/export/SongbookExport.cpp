/*
 * Exports a songbook by choosing a writer class for the format and taking it through one fixed
 * sequence. WriteSongbookFile refuses an empty path and turns exceptions into a reason,
 * WriteFormat picks the class, and WriteWith opens it, fills it with songs, sets its options,
 * walks the songs and closes the file. Each failing path returns false with the text in error; on
 * success error is left as the caller had it.
 */
#include "export/SongbookExport.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "export/ChordProOutput.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "export/SongPlaintexter.h"

namespace {

std::string ErrorText(int error)
{
    return error ? std::strerror(error) : "unknown error";
}

// The writer replaces the file only when everything was written (it goes
// through TAtomicFile), so a failed export leaves an existing file as it was.
template <class Writer, class... Extra>
bool WriteWith(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, const TPath& file,
               const TSongbookFileOptions& options, std::string& error, Extra&&... extra)
{
    // The constructor already opens the file, so the check below can report that failure before
    // any song is copied.
    Writer writer(file, prefs, std::forward<Extra>(extra)...);
    const std::string target = file.NativeText();
    if (!writer.IsOpen()) {
        error = "cannot write " + target + ": " + ErrorText(writer.FileError());
        return false;
    }
    for (const TSongFile& song : songs) {
        // Every entry follows the "Auto Space" of the moment, whatever it
        // was when the entry was added (the ChordPro writer turns it off).
        TSongFile entry(song);
        // The copy takes the setting, so the caller's list stays unchanged.
        entry.SetAutoSpace(prefs.autoSpace);
        writer.AddSong(entry);
    }
    writer.tableOfContentsOnly = options.tableOfContentsOnly;
    writer.SetAbortFlag(options.abort);
    // Exact type, so writers derived from TSongPlaintexter ignore the option. The contents must be
    // written before OutputSongs to stand ahead of the songs.
    if constexpr (std::is_same_v<Writer, TSongPlaintexter>) {
        if (options.plainTextContents)
            writer.OutputTableOfContents();
    }
    bool ok = writer.OutputSongs();
    // Close is skipped after a failed walk; the writer's destructor then closes the file, and
    // abandons it if the walk was marked as failed.
    if (ok && writer.Close())
        return true;
    // Cancelling is asked about first, because it is no file error and would otherwise be reported
    // as a failed write.
    if (writer.Aborted()) {
        error = "cancelled";
        return false;
    }
    if (writer.WritesOverASong())
        error = "writing failed: " + target + " is one of the songs";
    else
        error =
            "writing failed: " + target + (writer.FileError() ? ": " + ErrorText(writer.FileError()) : "");
    return false;
}

bool WriteFormat(TSongbookFileFormat format, const std::vector<TSongFile>& songs, const TCXPrefValues& prefs,
                 const TPath& file, const TSongbookFileOptions& options, std::string& error)
{
    switch (format) {
    case TSongbookFileFormat::PlainText:
        return WriteWith<TSongPlaintexter>(songs, prefs, file, options, error);
    case TSongbookFileFormat::ChordPro:
        return WriteWith<TChordProOutput>(songs, prefs, file, options, error);
    case TSongbookFileFormat::Html:
        return WriteWith<TSongHTMLer>(songs, prefs, file, options, error);
    case TSongbookFileFormat::Rtf:
        // RTFOutput takes one more constructor argument, which WriteWith forwards after the
        // preferences.
        return WriteWith<RTFOutput>(songs, prefs, file, options, error,
                                    TTextMeasurerFactory(&MakeScreenTextMeasurer));
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    error = "unknown format";
    return false;
}

} // namespace

bool WriteSongbookFile(TSongbookFileFormat format, const std::vector<TSongFile>& songs,
                       const TCXPrefValues& prefs, const TPath& output, const TSongbookFileOptions& options,
                       std::string& error)
{
    if (output.NativeText().empty()) {
        error = "no file name";
        return false;
    }
    try {
        return WriteFormat(format, songs, prefs, output, options, error);
    } catch (...) {
        // The exception's own text is not passed on; the reason names just the target.
        error = "writing failed: " + output.NativeText();
        return false;
    }
}
