/*
 * Runs the export command from its arguments to the written file. The whole command line is
 * checked first, so a usage error is reported before settings or songs are read. The inputs are
 * then turned into one job, either by resolving a songbook against the songs folder or by taking
 * the song files as given, and the transposition and chord options are applied to each song. The
 * writer is called only after the output has been compared with every input, because writing
 * replaces the file. Songs that cannot be read do not stop the export but change its exit status.
 */
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ExportFormats.h"
#include "cli/ExportProgram.h"
#include "cli/SongsFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "song/Songbook.h"

namespace {

// Decides by the last four characters alone, with ASCII letters in any case: "Summer.SGB" counts
// as a songbook. The file is not opened here; ReadSongbook finds out later whether the content
// fits.
bool IsSongbookName(const std::string& name)
{
    // Without this test, size() - 4 would wrap around for a shorter name and substr would throw.
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".sgb";
}

// The entry's own transposition plus the extra amount. The sum is kept within
// a signed byte by whole octaves, so the song still sounds in the same key.
int8_t AddTransposition(int8_t own, int extra)
{
    // Added as int, since two signed bytes' worth of half-steps can overflow one: 120 + 99 = 219,
    // which eight octaves down becomes 123.
    int sum = own + extra;
    while (sum > 127)
        sum -= 12;
    while (sum < -128)
        sum += 12;
    return static_cast<int8_t>(sum);
}

// "N" or "N-M" with 1 <= N <= M.
bool ParsePageRange(const std::string& text, std::uint32_t& from, std::uint32_t& to)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars on an unsigned number takes no sign and no leading space, so "-3" and " 3" fail
    // here.
    auto [rest, error] = std::from_chars(begin, end, from);
    if (error != std::errc() || from < 1)
        return false;
    // A single number is a range of one page: "3" gives 3 to 3.
    to = from;
    if (rest != end) {
        if (*rest != '-')
            return false;
        // The second number must reach the end of the text, so "3-", "3-5x" and "3-5-7" are
        // refused. "5-3" parses but fails the order test at the end.
        const auto [last, lastError] = std::from_chars(rest + 1, end, to);
        if (lastError != std::errc() || last != end)
            return false;
    }
    // The renderer counts pages in 16 bits and keeps 32766 for itself.
    return to >= from && to < 32766;
}

} // namespace

int RunExport(TArgs& args, int& argc, char** argv, TQtExport qtExport)
{
    TSongsFolderOptions folder;
    std::string formatName = "text";
    std::string output;
    int transpose = 0;
    bool noChords = false;
    bool toc = false;
    bool tocOnly = false;
    std::string paper;
    std::string pages;
    std::vector<std::string> inputs;

    TOptionParser parser("export");
    folder.AddTo(parser);
    // Makes a handler that stores the value in the given field. The reference stays valid because
    // the fields are locals of RunExport that outlive the parsing. An empty string returned means
    // the value is accepted; other text is the error.
    const auto keep = [](std::string& field) {
        return [&field](const std::string& value) {
            field = value;
            return std::string();
        };
    };
    parser.Option({"--format"}, "--format needs a format name", keep(formatName));
    parser.Option({"-o", "--output"}, "-o needs a file name", keep(output));
    parser.Option(
        {"--transpose"}, "--transpose needs a number of half-steps", [&transpose](const std::string& value) {
            const char* end = value.data() + value.size();
            // from_chars does not accept a leading plus, so "+2" is read from its second
            // character. A lone "+" is not skipped and fails as no number.
            const char* begin = value.data() + (value.size() > 1 && value[0] == '+' ? 1 : 0);
            const auto [rest, error] = std::from_chars(begin, end, transpose);
            if (error != std::errc() || rest != end || transpose < -99 || transpose > 99)
                return "--transpose needs a number of half-steps from -99 to 99, not '" + value + "'";
            return std::string();
        });
    parser.Option({"--paper"}, "--paper needs A4 or Letter", keep(paper));
    parser.Option({"--pages"}, "--pages needs a page range FROM-TO", keep(pages));
    parser.Flag({"--no-chords"}, [&noChords] { noChords = true; });
    parser.Flag({"--toc"}, [&toc] { toc = true; });
    parser.Flag({"--toc-only"}, [&tocOnly] { tocOnly = true; });
    parser.Arguments([&inputs](const std::string& input) {
        inputs.push_back(input);
        return true;
    });
    if (const std::optional<int> status = parser.Parse(args))
        return *status;

    // The pointer leads into the static table of formats, so it stays valid for the rest of the
    // command.
    const TExportFormat* format = FindExportFormat(formatName);
    if (!format) {
        std::string known;
        for (const TExportFormat& candidate : ExportFormats())
            known += (known.empty() ? "" : ", ") + std::string(candidate.name);
        return UsageError("unknown format '" + formatName + "' (known formats: " + known + ")");
    }
    if (tocOnly && !format->writesTableOfContentsOnly)
        return UsageError("--toc-only: the " + formatName + " format has no table of contents of its own");
    if ((!paper.empty() || !pages.empty()) && !format->printsPages)
        return UsageError("--paper and --pages: the " + formatName + " format has no pages");
    if (!paper.empty() && !IsPaperName(paper))
        return UsageError("--paper needs A4 or Letter, not '" + paper + "'");
    // Both stay 0 without --pages, which the job takes as every page.
    std::uint32_t fromPage = 0;
    std::uint32_t toPage = 0;
    if (!pages.empty() && !ParsePageRange(pages, fromPage, toPage))
        return UsageError("--pages needs a page range FROM-TO (from 1 up), not '" + pages + "'");
    if (output.empty())
        return UsageError("export: no output file given (-o OUT)");
    if (inputs.empty())
        return UsageError("export: no songbook or song file given");
    const bool songbook = IsSongbookName(inputs.front());
    if (songbook && inputs.size() > 1)
        return UsageError("export: a songbook is exported on its own, without further files");
    // Formats drawn with Qt are written by the export program, which this
    // one becomes (same arguments), so the command line is checked once
    // more there but the songs are read only once.
    if (format->needsQt && !qtExport)
        return RunExportProgram(argv);

    TCXPrefValues prefs = StartupSettings();
    TExportJob job;
    job.output = TPath(DecodeFileName(output));
    job.tableOfContents = toc;
    job.tableOfContentsOnly = tocOnly;
    job.paper = paper;
    job.fromPage = fromPage;
    job.toPage = toPage;
    // A copy, so --toc switches the table of contents on in the job only; the songs below are
    // still built with the settings as the user has them.
    job.prefs = prefs;
    if (toc)
        job.prefs.printTableOfContents = true;

    if (songbook) {
        const TPath bookPath(DecodeFileName(inputs.front()));
        // A path without a file name leaves the title empty.
        if (const std::wstring* name = bookPath.FileName()) {
            // The songbook's name is its file name without the extension.
            const std::size_t dot = name->rfind(L'.');
            // Only the last extension goes: "Summer.2.sgb" becomes "Summer.2". A dot in first
            // place is part of the name, so ".sgb" stays whole.
            job.title = dot == std::wstring::npos || dot == 0 ? *name : name->substr(0, dot);
        }
        std::vector<TSongbookEntry> entries;
        switch (ReadSongbook(bookPath, entries)) {
        case TSongbookReadStatus::Ok:
            break;
        case TSongbookReadStatus::Missing:
            return Fail(kExitFailure, "songbook not found: " + inputs.front());
        case TSongbookReadStatus::Unreadable:
            return Fail(kExitFailure, "cannot read the songbook " + inputs.front());
        case TSongbookReadStatus::NotSongbook:
            return Fail(kExitFailure, "not a songbook: " + inputs.front());
        }
        TSongLibrary library;
        // Scanned only after the songbook was read, so a wrong songbook name fails without the
        // wait for the whole folder.
        if (const int status = ScanSongsFolder(folder, prefs, library); status != kExitOk)
            return status;
        std::vector<std::wstring> missing;
        job.songs = ResolveSongbook(entries, library, prefs, &missing);
        for (const std::wstring& name : missing)
            Warn("song not found in the songs folder, left out: " + EncodeUtf8(name));
    } else {
        for (const std::string& input : inputs) {
            TFileStatus status;
            if (!StatFile(input, status) || !status.isRegular)
                return Fail(kExitFailure, "song file not found: " + input);
            job.songs.emplace_back(TPath(DecodeFileName(input)), prefs);
        }
    }
    // Applies to both kinds of input. --no-chords can only switch chords off; without it each song
    // keeps its own setting.
    for (TSongFile& song : job.songs) {
        song.SetTransposition(AddTransposition(song.Transposition(), transpose));
        if (noChords)
            song.SetPrintChords(false);
    }
    // The output replaces its file, so writing onto an input would lose the
    // user's song or songbook. Compared as files, so another name for the
    // same file (a link, "./", "..") is caught as well.
    if (songbook && IsSameFile(output, inputs.front()))
        return Fail(kExitFailure,
                    "the output file " + output + " is the songbook being exported; nothing was written");
    // Every song is compared, including those a songbook brought in from the songs folder, which
    // the user did not name on the command line.
    for (const TSongFile& song : job.songs)
        if (IsSameFile(output, song.Path().NativeText()))
            return Fail(kExitFailure, "the output file " + output + " is one of the songs being exported (" +
                                          EncodeUtf8(DisplayFileName(song.Path().Text())) +
                                          "); nothing was written");

    std::string error;
    // qtExport cannot be null here for a format that needs Qt, as that case already returned
    // above.
    if (!(format->needsQt ? qtExport(*format, job, argc, argv, error) : WriteExport(*format, job, error)))
        return Fail(kExitFailure, error);
    // A song that could not be read was left out; the rest was written.
    bool incomplete = false;
    // Each unreadable song gets its own warning, and one is enough for kExitIncomplete although
    // the output was written.
    for (const TSongFile& song : job.songs) {
        if (!IsReadableFile(song.Path().NativeText())) {
            Warn("cannot read the song " + EncodeUtf8(DisplayFileName(song.Path().Text())) +
                 ", it is left out");
            incomplete = true;
        }
    }
    return incomplete ? kExitIncomplete : kExitOk;
}
