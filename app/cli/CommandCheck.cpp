// cantabrix check: the reader's warnings about songs, one line each in the
// "file:line:column: warning: text" form that editors and build tools jump
// to.

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Cli.h"
#include "cli/SongsFolder.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"
#include "song/SongChecker.h"

namespace {

constexpr int kExitWarnings = 1;
constexpr int kExitUnreadable = 2;

// What the check of one song prints.
struct TSongReport
{
    // This name opens every line in lines. It is the path as typed for a song given by name, and
    // the native path for one found in a folder.
    std::string shown;    // the name printed before its warnings
    std::string lines;    // one line per warning
    bool readable = true; // false: the file gave no text
};

TSongReport ReportOn(const TSongChecker& checker, TSongFile& song, std::string shown)
{
    TSongReport report;
    report.shown = std::move(shown);
    const TSongCheck check = checker.Check(song);
    report.readable = check.readable;
    for (const TSongWarning& warning : check.warnings) {
        report.lines += report.shown;
        if (warning.place.line != 0)
            report.lines +=
                ':' + std::to_string(warning.place.line) + ':' + std::to_string(warning.place.column);
        report.lines += ": warning: ";
        AppendUtf8(report.lines, warning.text);
        report.lines += '\n';
    }
    return report;
}

// Collects the output and the exit status of one run over any mix of songs and folders. An
// unreadable song or folder is reported and remembered, and the run goes on.
class TCheckRun
{
public:
    // The extra 1024 bytes let a report carry mOut past kBlock without a reallocation before the
    // flush.
    explicit TCheckRun(const TCXPrefValues& prefs) : mChecker(prefs) { mOut.reserve(kBlock + 1024); }
    ~TCheckRun() { Flush(); }
    // A copy would hold the same buffered lines and print them a second time from its destructor.
    TCheckRun(const TCheckRun&) = delete;
    TCheckRun& operator=(const TCheckRun&) = delete;

    const TSongChecker& Checker() const { return mChecker; }

    // Checks one song; shown is the name printed before its warnings.
    void Check(TSongFile& song, const std::string& shown) { Print(ReportOn(mChecker, song, shown)); }
    void Print(const TSongReport& report)
    {
        if (!report.readable) {
            Unreadable(report.shown, "no text could be read");
            return;
        }
        // A song without warnings prints nothing and leaves the status as it is.
        if (!report.lines.empty()) {
            mOut += report.lines;
            mWarned = true;
        }
        if (mOut.size() >= kBlock)
            Flush();
    }
    void Unreadable(const std::string& shown, const std::string& reason)
    {
        // The buffered warnings go out first, so the message appears after the warnings of the
        // songs checked before it.
        Flush();
        Fail(kExitUnreadable, "cannot read " + shown + ": " + reason);
        mUnreadable = true;
    }
    // Unreadable outranks warned: a run with both ends with 2, not 1.
    int Status() const { return mUnreadable ? kExitUnreadable : mWarned ? kExitWarnings : kExitOk; }

private:
    void Flush()
    {
        std::fwrite(mOut.data(), 1, mOut.size(), stdout);
        std::fflush(stdout);
        mOut.clear();
    }

    static constexpr std::size_t kBlock = 64 * 1024;
    TSongChecker mChecker;
    std::string mOut;
    bool mWarned = false;
    bool mUnreadable = false;
};

// options and prefs are copies, because both are changed for this one folder while the caller uses
// its own again for the next path.
void CheckFolder(const std::string& folder, TSongsFolderOptions options, TCXPrefValues prefs, TCheckRun& run)
{
    options.folder = folder;
    TSongLibrary unused;
    TLibraryScanOptions scan;
    // Songs are checked as the walk finds them and not kept.
    bool skipped = false;
    // An empty folder leaves the songs path of the settings in force.
    if (!options.folder.empty())
        prefs.songsPath = TPath(DecodeFileName(options.folder));
    if (options.recurse)
        prefs.songsPathRecurse = *options.recurse;
    scan.folder = prefs.songsPath;
    scan.recurse = prefs.songsPathRecurse;
    scan.prefs = &prefs;
    // Each song is checked by the thread that read it, while its text is
    // still held, and the reports are printed in the order of the walk.
    std::mutex reportsMutex;
    // Keyed by the entry's address, which is how take finds the report that prepare made for the
    // same entry.
    std::unordered_map<const TLibraryEntry*, TSongReport> reports;
    scan.makeTexts = false;
    scan.keepText = true;
    scan.prepare = [&](TLibraryEntry& entry) {
        // The check runs before the lock is taken, so threads wait for each other only while
        // storing a report.
        TSongReport report = ReportOn(run.Checker(), entry.song, entry.song.Path().NativeText());
        entry.song.ReleaseText();
        const std::lock_guard<std::mutex> lock(reportsMutex);
        reports.insert_or_assign(&entry, std::move(report));
    };
    // The entry is owned here and freed on return, so a large folder does not pile up in memory.
    scan.take = [&](std::unique_ptr<TLibraryEntry> entry) {
        std::unique_lock<std::mutex> lock(reportsMutex);
        const auto found = reports.find(entry.get());
        if (found == reports.end())
            return;
        const TSongReport report = std::move(found->second);
        reports.erase(found);
        // Printing may flush to a slow terminal or pipe; the reading threads should not wait for
        // that with the lock held.
        lock.unlock();
        run.Print(report);
    };
    const TLibraryScanResult result = ScanLibrary(scan, unused);
    for (const TSkippedFolder& folderSkipped : result.skippedFolders) {
        run.Unreadable(EncodeUtf8(folderSkipped.path), folderSkipped.error);
        skipped = true;
    }
    const std::string shown = prefs.songsPath.NativeText();
    switch (result.status) {
    case TLibraryScanStatus::Ok:
    case TLibraryScanStatus::Aborted:
        break;
    case TLibraryScanStatus::FolderMissing:
        run.Unreadable(shown.empty() ? "(no \"Songs Path\" set)" : shown, "no such folder");
        break;
    case TLibraryScanStatus::Unreadable:
    case TLibraryScanStatus::Failed:
        // If skipped folders were already reported, the general error is not printed on top of
        // them.
        if (!skipped)
            run.Unreadable(result.lastPath.empty() ? shown : EncodeUtf8(result.lastPath), result.error);
        break;
    }
}

} // namespace

int RunCheck(TArgs& args)
{
    TSongsFolderOptions folder;
    std::vector<std::string> paths;
    TOptionParser parser("check");
    folder.AddTo(parser);
    parser.Arguments([&paths](const std::string& path) {
        paths.push_back(path);
        return true;
    });
    if (const std::optional<int> status = parser.Parse(args))
        return *status;

    const TCXPrefValues prefs = StartupSettings();
    TCheckRun run(prefs);
    if (paths.empty()) {
        CheckFolder(folder.folder, folder, prefs, run);
        return run.Status();
    }
    for (const std::string& path : paths) {
        struct stat st
        {
        };
        if (::stat(path.c_str(), &st) != 0) {
            run.Unreadable(path, ErrnoText(errno));
            continue;
        }
        // A folder among the arguments takes the place of the configured one, while the recurse
        // option still applies to it.
        if (S_ISDIR(st.st_mode)) {
            CheckFolder(path, folder, prefs, run);
            continue;
        }
        // The reader says only that it found no text; the system says why.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        // This open is only a probe for the system's reason. O_NONBLOCK keeps it from hanging on a
        // FIFO that has no writer.
        if (fd < 0) {
            run.Unreadable(path, ErrnoText(errno));
            continue;
        }
        ::close(fd);
        TSongFile song(TPath(DecodeFileName(path)), prefs);
        run.Check(song, path);
    }
    return run.Status();
}
