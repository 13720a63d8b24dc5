/*
 * Turns the window's output commands into jobs, a preview and dialogs. Print() and
 * PrintContentsOnly() meet in Output(), which gathers settings and songs into one request and
 * gives it to the runner, so the job doesn't depend on later edits. The preview gets functions
 * instead of copies and asks the window anew each time. Both fonts commands share ShowFonts().
 */
#include "shell/OutputCommands.h"

#include "output/FontsDialog.h"
#include "output/OutputJob.h"
#include "output/PageSetup.h"
#include "output/PrintPreview.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"
#include "shell/CX02App.h"
#include "shell/CX02Dlg.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

namespace {

const TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

} // namespace

// The runner is a child of the window, not of this object, and is deleted with the window. The
// window is also the context of the connection, so no report reaches it after its end.
COutputCommands::COutputCommands(CCX02Dlg& window)
    : QObject(&window), mWindow(window),
      mRunner(new TOutputJobRunner(window.Prompts(), BackgroundJobCount(), &window))
{
    connect(mRunner, &TOutputJobRunner::jobReported, &window,
            [&window](const QString& report) { window.statusBar()->showMessage(report); });
}

void COutputCommands::Print()
{
    Output(false);
}

void COutputCommands::PrintContentsOnly()
{
    if (Prefs().output != kOutputText)
        Output(true);
}

void COutputCommands::CancelJobs()
{
    mRunner->CancelJobs();
}

void COutputCommands::Output(bool contentsOnly)
{
    CCX02Dlg& dlg = mWindow;
    if (dlg.PrintListCount() == 0)
        return;
    TOutputRequest request;
    // The destination is taken from this snapshot, so it can't differ from the settings the job
    // works with.
    request.prefs = Prefs().Snapshot();
    request.destination = request.prefs.output;
    request.contentsOnly = contentsOnly;
    // Copies taken here, on the window's thread: the list stays editable
    // while the job runs.
    std::vector<std::wstring> missing;
    request.songs = dlg.AvailablePrintListSongs(&missing);
    const bool exitAfterOutput = dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput;
    if (!missing.empty()) {
        // Entries whose songs are not in the songs folder are left out, and
        // the user hears which.
        QStringList names;
        for (const std::wstring& name : missing)
            names << QString::fromStdWString(name);
        const QString text = tr("These songs were not found in the songs folder and are left out:\n\n%1")
                                 .arg(names.join(QLatin1Char('\n')));
        // With the exit option nobody may be there to answer a message, so the text only goes to
        // the status bar.
        if (exitAfterOutput)
            dlg.statusBar()->showMessage(text);
        else
            dlg.Prompts().Message(text, TPromptIcon::Warning);
    }
    // The songbook had entries but none of their songs was found. The exit option still closes the
    // window, or a command-line run would stay open.
    if (request.songs.empty()) {
        if (exitAfterOutput)
            dlg.close();
        return;
    }
    request.documentNameSource = dlg.SongbookFileName();
    // The command line's file serves the first HTML job only.
    if (request.destination == kOutputHtml)
        request.outputPath = dlg.TakeHtmlPath();
    // The request is moved from here and must not be read afterwards.
    mRunner->Start(std::move(request));
    if (exitAfterOutput)
        dlg.close();
}

void COutputCommands::ShowPrintPreview()
{
    if (mWindow.PrintListCount() == 0 || Prefs().output != kOutputPrinter)
        return;
    // A QPointer turns null when the window is destroyed, so a preview that calls these functions
    // later gets an empty list or does nothing.
    QPointer<CCX02Dlg> window(&mWindow);
    CPrintPreview::TSource source;
    source.songs = [window] { return window ? window->AvailablePrintListSongs() : std::vector<TSongFile>(); };
    source.print = [window] {
        if (!window)
            return;
        // Goes through the action, so a disabled print command stays disabled for the preview too.
        if (QAction* print = window->Action(CxCmd::kPrint); print && print->isEnabled())
            print->trigger();
    };
    OpenOrRaisePrintPreview(&mWindow, std::move(source));
}

void COutputCommands::ShowPageSetup()
{
    RunPageSetupCommand(&mWindow);
}

void COutputCommands::ShowPrinterFonts()
{
    ShowFonts(false);
}

void COutputCommands::ShowFullScreenFonts()
{
    ShowFonts(true);
}

void COutputCommands::ShowFonts(bool fullScreenFonts)
{
    // The mini preview is drawn again only when EditSettingsFonts() returns true.
    if (EditSettingsFonts(&mWindow, fullScreenFonts ? TFontSetKind::FullScreen : TFontSetKind::Printer))
        mWindow.RefreshMiniPreview();
}
