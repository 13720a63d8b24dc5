// The window's output commands: "&Print..." and "Print &Table of Contents
// Only..." hand the songbook to an output job.
#include "shell/CX02App.h"
#include "shell/CX02Dlg.h"
#include "shell/OutputJob.h"
#include "shell/ShellHooks.h"

#include <QStatusBar>

namespace {

// One runner per window, made on first use; it lives as long as the window
// and waits for its jobs when the window goes.
TOutputJobRunner& Runner(CCX02Dlg& dlg)
{
    auto* runner = dlg.findChild<TOutputJobRunner*>(QString(), Qt::FindDirectChildrenOnly);
    if (!runner) {
        runner = new TOutputJobRunner(dlg.Prompts(), BackgroundJobCount(), &dlg);
        QObject::connect(runner, &TOutputJobRunner::jobReported, &dlg,
                         [&dlg](const QString& report) { dlg.statusBar()->showMessage(report); });
    }
    return *runner;
}

} // namespace

void CancelOutputJobs(CCX02Dlg& dlg)
{
    if (auto* runner = dlg.findChild<TOutputJobRunner*>(QString(), Qt::FindDirectChildrenOnly))
        runner->CancelJobs();
}

void OutputSongbook(CCX02Dlg& dlg, bool contentsOnly)
{
    if (dlg.PrintListCount() == 0)
        return;
    TOutputRequest request;
    request.prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    request.destination = request.prefs.output;
    request.contentsOnly = contentsOnly;
    // Copies taken here, on the window's thread: the list stays editable
    // while the job runs.
    request.songs = dlg.PrintListSongs();
    request.documentNameSource = dlg.SongbookFileName();
    // The command line's file serves the first HTML job only.
    if (request.destination == kOutputHtml)
        request.outputPath = dlg.TakeHtmlPath();
    Runner(dlg).Start(std::move(request));
    if (dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput)
        dlg.close();
}
