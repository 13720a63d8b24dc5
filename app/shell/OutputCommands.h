#pragma once

// The main window's output commands: "&Print..." and "Print &Table of
// Contents Only..." hand the songbook to an output job, "Print Pre&view...",
// "Page Set&up..." and the two fonts dialogs. One object per window, a child
// of it; its job runner lives as long as the window and waits for its jobs
// when the window goes.

#include <QObject>

class CCX02Dlg;
class TOutputJobRunner;

class COutputCommands final : public QObject
{
public:
    explicit COutputCommands(CCX02Dlg& window);

    // "&Print..." (also the default button) and "Print &Table of Contents
    // Only...": sends the songbook to the destination of "Output". Does
    // nothing when the songbook is empty. Uses the command line's HTML path
    // instead of a save dialog while it is set; with the exit option the
    // window closes right after the job started, whether or not one was.
    // The job runs on a thread of its own and counts in BackgroundJobCount()
    // from before this returns until its end (and its error message) has
    // been handled, so a window closed right after it waits for the job.
    void Print();
    // Not for plain text, which has no table of contents.
    void PrintContentsOnly();
    // With entries and the printer as "Output" only. The preview's Print
    // button is the window's own print command, so its job is a normal one.
    void ShowPrintPreview();
    void ShowPageSetup();
    // Fonts "&Printer..." and "&Full Screen...": after OK the settings are
    // saved and the mini preview is drawn again.
    void ShowPrinterFonts();
    void ShowFullScreenFonts();
    // "Cancel" on the shut-down question about running jobs: every running
    // output job stops before its next song and leaves no file behind.
    void CancelJobs();

    TOutputJobRunner& Runner() { return *mRunner; }

private:
    void Output(bool contentsOnly);
    void ShowFonts(bool fullScreenFonts);

    CCX02Dlg& mWindow;
    TOutputJobRunner* mRunner;
};
