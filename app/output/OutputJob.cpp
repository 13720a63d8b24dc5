/*
 * Runs the songbook's output on worker threads, one per job, while questions and messages stay on
 * the runner's own thread. Start gathers the answers and launches Run; Run leaves its outcome in
 * the job record, whose address goes into mFinished under the mutex, and a queued call makes
 * CollectFinished pass it to Finished, which joins the thread, drops the job and reports. The
 * worker never touches mJobs, so that list has no lock. The process-wide job count is raised
 * before a thread starts and given back once the job's end is handled.
 */
#include "output/OutputJob.h"

#include <exception>
#include <thread>
#include <utility>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QTimer>

#include "export/SongbookExport.h"
#include "output/PageSetup.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "prefs/Singleton.h"
#include "render/qt/PrintSongbook.h"
#include "settings/LayoutProfile.h"
#include "settings/StringTable.h"
#include "ui/ShellPrompts.h"

namespace {

// The print dialog's page numbers; the renderer keeps 32766 for itself.
constexpr int kFirstPage = 1;
constexpr int kLastPage = 32766;
constexpr int kDocumentNameMax = 256;

// Plain text is the default, so kOutputText lands there with any value not listed. The printer
// does not come this way, because Run looks at job.printer first.
TSongbookFileFormat FileFormat(int32_t destination)
{
    switch (destination) {
    case kOutputHtml:
        return TSongbookFileFormat::Html;
    case kOutputChordPro:
        return TSongbookFileFormat::ChordPro;
    case kOutputRtf:
        return TSongbookFileFormat::Rtf;
    default:
        return TSongbookFileFormat::PlainText;
    }
}

} // namespace

QString OutputSaveStart(const TOutputRequest& request)
{
    // The folder of the last export, else the documents folder; the name is
    // the songbook's, with the export's extension.
    std::wstring folder = ReadLastFolder(kExportFolders);
    if (folder.empty())
        folder = DocumentsFolder();
    QString name = QString::fromStdWString(request.documentNameSource);
    // Only a final ".sgb" goes, in upper or lower case: "Advent.SGB" saved as HTML becomes
    // "Advent.html", while "Advent.v2" becomes "Advent.v2.html".
    if (name.endsWith(QStringLiteral(".sgb"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        name = QObject::tr("Songbook");
    name += QLatin1Char('.') + OutputDefaultExtension(request.destination);
    // Without any folder the bare name is returned.
    return folder.empty() ? name : QString::fromStdWString(folder) + QLatin1Char('/') + name;
}

QString OutputReport(int32_t destination, const QString& target, int pages)
{
    if (destination == kOutputPrinter)
        return QObject::tr("Printed %n page(s) to %1.", nullptr, pages).arg(target);
    // The strings must stand in the order of the destinations: destination 1 takes
    // kFirstDestination itself, 2 the string after it.
    const QString kind = CxString(CxStr::kFirstDestination + destination - 1);
    // Both values go in with one call, so a "%1" or "%2" inside the file name is not taken for a
    // placeholder.
    return QObject::tr("Saved the songbook as %1: %2").arg(kind, target);
}

QString OutputDocumentName(const std::wstring& documentNameSource, const std::vector<TSongFile>& songs)
{
    QString source = QString::fromStdWString(documentNameSource);
    if (documentNameSource.empty() && !songs.empty())
        source = QString::fromStdWString(songs.front().Title());
    // The cut is made on the joined text, so a long source costs the end of the application name
    // first: 250 characters of source leave room for the separator and three letters.
    return (source + QStringLiteral(" - ") + CxString(CxStr::kAppName)).left(kDocumentNameMax);
}

int OutputSaveFilter(int32_t destination)
{
    switch (destination) {
    case kOutputText:
        return CxStr::kTextFilesFilter;
    case kOutputChordPro:
        return CxStr::kChordProFilesFilter;
    case kOutputHtml:
        return CxStr::kHtmlFilesFilter;
    case kOutputRtf:
        return CxStr::kRtfFilesFilter;
    default:
        return 0;
    }
}

// The extension comes without its dot, which OutputSaveStart adds; the printer has none.
QString OutputDefaultExtension(int32_t destination)
{
    switch (destination) {
    case kOutputText:
        return QStringLiteral("txt");
    case kOutputChordPro:
        return QStringLiteral("cho");
    case kOutputHtml:
        return QStringLiteral("html");
    case kOutputRtf:
        return QStringLiteral("rtf");
    default:
        return {};
    }
}

int OutputButtonCaption(int32_t destination)
{
    switch (destination) {
    case kOutputText:
        return CxStr::kSaveTextCaption;
    case kOutputHtml:
        return CxStr::kSaveHtmlCaption;
    case kOutputChordPro:
        return CxStr::kSaveChordProCaption;
    case kOutputRtf:
        return CxStr::kSaveRtfCaption;
    default:
        return CxStr::kPrintCaption;
    }
}

// The job record: owned by the runner, used by its thread until the thread
// reports back.
struct TOutputJobRunner::TJob
{
    // Moved in once the questions are answered, and only read from then on.
    TOutputRequest request;
    // Set for a printer job only. Run and Finished go by its presence, not by the destination.
    std::unique_ptr<QPrinter> printer;
    TPrintRequest pages;
    std::thread thread;
    // Set on the runner's thread while the worker reads it, hence atomic.
    std::atomic<bool> abort{false};
    // These results need no lock: the worker writes them before it ends, and Finished reads them
    // after the join.
    bool ok = true;
    bool cancelled = false;
    std::string error; // why the job failed, one line
    int printedPages = 0; // for the report
};

TOutputJobRunner::TOutputJobRunner(TShellPrompts& prompts, std::atomic<int32_t>& jobCount, QObject* parent)
    : QObject(parent), mPrompts(prompts), mJobCount(jobCount)
{
}

TOutputJobRunner::~TOutputJobRunner()
{
    // The join has to come before the members go, since a worker locks mFinishedMutex and posts to
    // this object as its last steps. The abort flag is not raised here, so a job still running is
    // waited for to its end unless CancelJobs was called before.
    for (const std::unique_ptr<TJob>& job : mJobs) {
        if (job->thread.joinable())
            job->thread.join();
        // Its report will not be delivered any more.
        ReleaseCount();
    }
}

TOutputStart TOutputJobRunner::Start(TOutputRequest request)
{
    // Tested first, so an empty songbook opens no dialog.
    if (request.songs.empty())
        return TOutputStart::NothingToDo;
    auto job = std::make_unique<TJob>();
    if (request.destination == kOutputPrinter) {
        job->printer = AskForPrinter(request);
        if (!job->printer)
            return TOutputStart::Cancelled;
        // For any other choice in the dialog the range in job->pages keeps its initial values.
        if (job->printer->printRange() == QPrinter::PageRange) {
            // The range is put in order: the first page is at least 1 and the last not below the
            // first, so 5 to 3 becomes 5 to 5, and 0 to 0 becomes 1 to 1.
            job->pages.fromPage = std::uint32_t(std::max(job->printer->fromPage(), kFirstPage));
            job->pages.toPage = std::uint32_t(std::max(job->printer->toPage(), int(job->pages.fromPage)));
        }
        job->pages.tableOfContentsOnly = request.contentsOnly;
    } else if (!AskForFile(request)) {
        return TOutputStart::Cancelled;
    }
    // Moved only now, because the questions above still read the request and AskForFile fills in
    // its path.
    job->request = std::move(request);

    // Counted before the thread exists, so that a window closing right after
    // this call already waits for the job.
    mJobCount.fetch_add(1);
    // This address stays good when the unique_ptr moves into mJobs below, as the record itself
    // does not move.
    TJob* running = job.get();
    try {
        running->thread = std::thread([this, running] {
            Run(*running);
            {
                const std::lock_guard<std::mutex> lock(mFinishedMutex);
                mFinished.push_back(running);
            }
            // Posted after the pointer is in the list, or CollectFinished could run and find
            // nothing. The call waits for the event loop of the runner's thread, so even a job
            // that is done at once is collected only after Start has put it into mJobs.
            QMetaObject::invokeMethod(this, "CollectFinished", Qt::QueuedConnection);
        });
    } catch (const std::exception&) {
        // The count was raised before the attempt, so it is given back here; the record goes with
        // the local pointer.
        ReleaseCount();
        mPrompts.Ask(CxString(CxStr::kInternalError), TPromptButtons::Ok, TPromptIcon::Error);
        return TOutputStart::Failed;
    }
    mJobs.push_back(std::move(job));
    return TOutputStart::Started;
}

std::unique_ptr<QPrinter> TOutputJobRunner::AskForPrinter(const TOutputRequest& request)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer, paper and orientation chosen in Page Setup this session,
    // else the locale's paper and the orientation "Songs per Page" implies.
    TPrinterSetup::Shared().ApplyTo(*printer, request.prefs);
    printer->setDocName(OutputDocumentName(request.documentNameSource, request.songs));
    // Offers the whole range. Start reads the user's answer back from this same printer object.
    printer->setFromTo(kFirstPage, kLastPage);
    if (!mPrompts.PrintDialog(*printer, kFirstPage, kLastPage))
        return nullptr;
    return printer;
}

bool TOutputJobRunner::AskForFile(TOutputRequest& request)
{
    if (request.destination == kOutputRtf) {
        TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
        // Asks the live settings, not the request's snapshot, so a reminder switched off in the
        // meantime stays off.
        if (prefs.remindRtfBad) {
            bool doNotShowAgain = false;
            const bool yes = mPrompts.RemindRtf(doNotShowAgain);
            // The box counts whichever button closed the reminder.
            if (doNotShowAgain) {
                {
                    auto lock = prefs.Lock();
                    prefs.remindRtfBad = false;
                }
                prefs.Save();
                request.prefs.remindRtfBad = false;
            }
            if (!yes)
                return false;
        }
    }
    // A path given beforehand skips the save dialog, but not the RTF reminder above.
    if (!request.outputPath.empty())
        return true;
    const std::optional<QString> file =
        mPrompts.SaveFileName(QString(), CxString(OutputSaveFilter(request.destination)),
                              OutputDefaultExtension(request.destination), OutputSaveStart(request));
    // An empty name counts as cancelled, like no answer.
    if (!file || file->isEmpty())
        return false;
    request.outputPath = file->toStdWString();
    // Only a name picked in the dialog moves the remembered folder, which OutputSaveStart reads
    // for the next export.
    WriteLastFolder(kExportFolders, request.outputPath);
    return true;
}

namespace {

std::string ReasonText(int error)
{
    return error ? ErrorText(error) : "unknown error";
}

// Prints the songs; a printer that prints to a file writes a file beside it
// that takes its place only when the job is complete, so a failed or stopped
// job leaves no partial file (and an existing file as it was).
TPrintResult PrintJob(const TOutputRequest& request, QPrinter& printer, const TPrintRequest& pages)
{
    const QString target = printer.outputFileName();
    if (target.isEmpty()) {
        TPrintResult result = PrintSongbook(request.songs, request.prefs, printer, pages);
        // The renderer's success is not the last word: a printer left in its error state turns it
        // into a failure.
        if (result.ok && printer.printerState() == QPrinter::Error) {
            result.ok = false;
            result.error = "the printer reported an error";
        }
        if (result.cancelled)
            // Asked all the same, though Qt's print engines mostly cannot take
            // back a job once begun: the pages drawn before the stop may print.
            printer.abort();
        return result;
    }
    TPrintResult result;
    TAtomicFile file;
    if (!file.Open(QFile::encodeName(target).toStdString())) {
        result.deviceFailed = true;
        result.error = "cannot write " + target.toStdString() + ": " + ReasonText(file.Error());
        return result;
    }
    // The pages go to the temporary path. The real name must come back afterwards, because
    // Finished shows the printer's output file name in the report.
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file.WritePath())));
    result = PrintSongbook(request.songs, request.prefs, printer, pages);
    printer.setOutputFileName(target);
    if (result.ok && printer.printerState() == QPrinter::Error) {
        result.ok = false;
        result.error = "cannot write " + target.toStdString();
    }
    // Comes last, after the renderer and the printer state have both been found good, since this
    // step replaces the existing file.
    if (result.ok && !file.Commit()) {
        result.ok = false;
        result.error = "cannot write " + target.toStdString() + ": " + ReasonText(file.Error());
    }
    // A stopped job can get this text too, but Finished shows no message for one.
    if (!result.ok && result.error.empty())
        result.error = "cannot write " + target.toStdString();
    return result;
}

} // namespace

void TOutputJobRunner::Run(TJob& job)
{
    try {
        const TOutputRequest& request = job.request;
        if (job.printer) {
            TPrintRequest pages = job.pages;
            // The flag lives in the job record, which stays until Finished has joined this thread,
            // so the pointer outlasts the printing.
            pages.abort = &job.abort;
            const TPrintResult result = PrintJob(request, *job.printer, pages);
            job.ok = result.ok;
            job.cancelled = result.cancelled || job.abort.load();
            job.error = result.error;
            job.printedPages = result.ok ? result.totalPages : 0;
        } else {
            TSongbookFileOptions options;
            options.tableOfContentsOnly = request.contentsOnly;
            options.abort = &job.abort;
            job.ok = WriteSongbookFile(FileFormat(request.destination), request.songs, request.prefs,
                                       TPath(request.outputPath), options, job.error);
            // A stop that came too late, after the file was written in full, does not count: the
            // job is still reported as saved.
            job.cancelled = !job.ok && job.abort.load();
        }
    } catch (...) {
        // An exception leaving a std::thread function would end the whole program, so it becomes a
        // failed job instead.
        job.ok = false;
    }
}

// Only raises the flags and returns at once; the jobs leave mJobs later, through CollectFinished.
void TOutputJobRunner::CancelJobs()
{
    for (const std::unique_ptr<TJob>& job : mJobs)
        job->abort.store(true);
}

void TOutputJobRunner::CollectFinished()
{
    // Taken out under the lock and handled after it, so a message box in Finished holds up no
    // worker. One call may collect several jobs, and the queued calls of the others then find an
    // empty list.
    std::vector<TJob*> finished;
    {
        const std::lock_guard<std::mutex> lock(mFinishedMutex);
        finished.swap(mFinished);
    }
    for (TJob* job : finished)
        Finished(job);
}

void TOutputJobRunner::Finished(TJob* job)
{
    if (job->thread.joinable())
        job->thread.join();
    // Copied, because the record is destroyed before the message and the signals need these
    // values.
    const int destination = job->request.destination;
    const bool ok = job->ok;
    const bool cancelled = job->cancelled;
    const std::string error = job->error;
    QString report;
    if (ok && job->printer) {
        const QString target = job->printer->outputFileName().isEmpty()
                                   ? QStringLiteral("\u201C%1\u201D").arg(job->printer->printerName())
                                   : job->printer->outputFileName();
        report = OutputReport(destination, target, job->printedPages);
    } else if (ok) {
        report = OutputReport(destination, QString::fromStdWString(job->request.outputPath), 0);
    }
    // Removed before the message box opens: events run while it is shown, and RunningJobs and
    // WaitForJobs then no longer see this job, although the process's count still does.
    for (auto it = mJobs.begin(); it != mJobs.end(); ++it) {
        if (it->get() == job) {
            mJobs.erase(it);
            break;
        }
    }
    // The job still counts while its error is on the screen, as its thread
    // did while it showed the message itself. A job the user stopped ends
    // without a word.
    if (!ok && !cancelled) {
        QString text = CxString(CxStr::kPrintProblem);
        if (!error.empty())
            text += QStringLiteral("\n\n") + QString::fromStdString(error);
        mPrompts.Ask(text, TPromptButtons::Ok, TPromptIcon::Warning);
    }
    ReleaseCount();
    if (!report.isEmpty())
        emit jobReported(report);
    // Sent last, when the job is out of the list and the count; WaitForJobs wakes on it.
    emit jobFinished(destination, ok);
}

void TOutputJobRunner::ReleaseCount()
{
    // The shut-down question may have set the count to 0 to stop waiting;
    // a job ending after that must not make it negative.
    int32_t count = mJobCount.load();
    // A failed exchange loads the present value into count, so the test against 0 is repeated with
    // what another thread may have stored.
    while (count > 0 && !mJobCount.compare_exchange_weak(count, count - 1)) {
    }
}

bool TOutputJobRunner::WaitForJobs(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Each round sleeps in an event loop until a job finishes or 20 milliseconds pass, so the
    // deadline is looked at even when no job ends. With 0 milliseconds no events run, and the
    // result only tells whether jobs are left.
    while (!mJobs.empty() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        // The loop is the receiver, so the connection ends with it after each round.
        connect(this, &TOutputJobRunner::jobFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return mJobs.empty();
}
