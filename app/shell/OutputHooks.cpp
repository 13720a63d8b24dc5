// The window's output commands: "&Print..." and "Print &Table of Contents
// Only..." hand the songbook to an output job.
#include "output/OutputJob.h"
#include "shell/CX02App.h"
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

#include <QStatusBar>
#include <QStringList>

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
    std::vector<std::wstring> missing;
    request.songs = dlg.AvailablePrintListSongs(&missing);
    if (!missing.empty()) {
        // Entries whose songs are not in the songs folder are left out, and
        // the user hears which.
        QStringList names;
        for (const std::wstring& name : missing)
            names << QString::fromStdWString(name);
        const QString text =
            QObject::tr("These songs were not found in the songs folder and are left out:\n\n%1")
                .arg(names.join(QLatin1Char('\n')));
        if (dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput)
            dlg.statusBar()->showMessage(text);
        else
            dlg.Prompts().Message(text, TPromptIcon::Warning);
    }
    if (request.songs.empty()) {
        if (dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput)
            dlg.close();
        return;
    }
    request.documentNameSource = dlg.SongbookFileName();
    // The command line's file serves the first HTML job only.
    if (request.destination == kOutputHtml)
        request.outputPath = dlg.TakeHtmlPath();
    Runner(dlg).Start(std::move(request));
    if (dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput)
        dlg.close();
}
