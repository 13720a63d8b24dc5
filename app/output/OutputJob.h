#pragma once

// Output jobs: the songbook sent to the printer or written to a text file,
// each job on a worker thread of its own, so the window stays usable while
// a long songbook prints. A printer job and a file job (or several of each)
// may run at once; a new job never waits for an older one.
//
// Everything a job needs is gathered on the user-interface thread before its
// thread starts: copies of the songbook entries, a snapshot of the settings,
// the print dialog's answer or the file name. The thread only lays out and
// writes, and reports back with a queued call.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>

#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

class QPrinter;
class TShellPrompts;

// What the print command hands to a job.
struct TOutputRequest
{
    // Copies of the songbook entries, in list order.
    std::vector<TSongFile> songs;
    // The settings of the moment the command was given.
    TCXPrefValues prefs;
    // The value of "Output" then (TOutputDestination).
    int32_t destination = kOutputPrinter;
    // "Print &Table of Contents Only...".
    bool contentsOnly = false;
    // File name of the current songbook; empty when it has none.
    std::wstring documentNameSource;
    // A file to write instead of asking (the command line's HTML path).
    std::wstring outputPath;
};

// The folder last used for exports (value "Last Folder Exports").
inline constexpr std::wstring_view kExportFolders = L"Exports";
// Where the save dialog of a file job starts: the folder of the last export
// (else the documents folder) and the songbook's name with the extension.
QString OutputSaveStart(const TOutputRequest& request);
// What the status bar says after a job: what was written, and where.
QString OutputReport(int32_t destination, const QString& target, int pages);

// Name of a printer job: "<songbook file> - Cantabrix", or the first song's
// title instead of the songbook file when there is none; at most 256
// characters.
QString OutputDocumentName(const std::wstring& documentNameSource, const std::vector<TSongFile>& songs);

// String-table number of the save dialog's filter for a file destination
// (0 for the printer), and the extension added to a name typed without one.
int OutputSaveFilter(int32_t destination);
QString OutputDefaultExtension(int32_t destination);

// String-table number of the print button's caption for a destination.
int OutputButtonCaption(int32_t destination);

enum class TOutputStart
{
    NothingToDo, // the songbook is empty
    Cancelled,   // print dialog, RTF reminder or save dialog answered "no"
    Started,
    Failed // the thread could not be started (the user has been told)
};

class TOutputJobRunner final : public QObject
{
    Q_OBJECT

public:
    // jobCount is the process's count of running worker threads: a job
    // counts from just before its thread starts until its end has been
    // handled here (its error shown), so a shut-down that waits for the
    // count never ends before a job is done.
    TOutputJobRunner(TShellPrompts& prompts, std::atomic<int32_t>& jobCount, QObject* parent = nullptr);
    // Waits for jobs that still run: their threads own nothing of the window,
    // but they use the process's fonts and settings.
    ~TOutputJobRunner() override;

    // Asks what the destination needs (print dialog; RTF reminder and save
    // dialog) and starts the job's thread.
    TOutputStart Start(TOutputRequest request);

    int RunningJobs() const { return int(mJobs.size()); }
    // Stops every running job before its next song: nothing more is
    // printed, and no file of a stopped job is left behind (an existing one
    // stays as it was). A stopped job ends without a message.
    void CancelJobs();
    // Waits while events keep flowing until every job has ended or the time
    // is up; true when no job is left.
    bool WaitForJobs(int milliseconds);

signals:
    // After a job's end has been handled (its error, if any, shown).
    void jobFinished(int destination, bool ok);
    // After a job that succeeded: what it wrote where, for the status bar.
    void jobReported(const QString& report);

private:
    struct TJob;

    bool AskForFile(TOutputRequest& request);
    std::unique_ptr<QPrinter> AskForPrinter(const TOutputRequest& request);
    // Handles the jobs whose threads have handed them over.
    Q_INVOKABLE void CollectFinished();
    void Finished(TJob* job);
    static void Run(TJob& job);
    void ReleaseCount();

    TShellPrompts& mPrompts;
    std::atomic<int32_t>& mJobCount;
    std::list<std::unique_ptr<TJob>> mJobs;
    // Jobs whose threads are done, handed over under the lock; the queued
    // call that follows carries nothing itself.
    std::mutex mFinishedMutex;
    std::vector<TJob*> mFinished;
};
