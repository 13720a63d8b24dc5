#pragma once

// Entry points of the features that plug into the main window (CCX02Dlg).
// The window calls these when the user gives the command; each group lives
// in its own source file, which the feature's owner replaces.
//
// What a hook may use of the window (all on the user-interface thread):
//   dlg.Prompts()                 questions, messages and file dialogs
//   dlg.StartupOptions()          the command-line flags (TStartupOptions)
//   dlg.TakeHtmlPath()            the command-line HTML path, emptied on the way
//   dlg.PrintListSongs()          copies of the songbook entries, in list order
//   dlg.PrintListCount()          number of songbook entries
//   dlg.SelectedPrintListIndex()  first selected songbook entry, -1 when none
//   dlg.SelectedSongListSongs()   copies of the selected song-list rows
//   dlg.SongbookFileName()        file name of the current songbook, empty when none
//   dlg.Rescan()                  rescan the songs folder, keeping the songbook
//   dlg.ApplyPrintFlagsToAll()    "Print Chords"/"Print Grids" to every entry
//   dlg.Relayout()                show or hide the preview per "Mini Preview"
//   dlg.UpdatePrintButton()       caption and output box after "Output" changed
//   dlg.RefreshMiniPreview()      redraw the preview with the current settings
//   dlg.MiniPreview()             the widget CreateMiniPreview made
//   dlg.hide(), dlg.show(), dlg.close() (close runs the whole shut-down)
// and BackgroundJobCount() / TBackgroundJob (CX02App.h) for worker threads.
// Worker threads never call the window: they post to it with
// QMetaObject::invokeMethod(&dlg, ..., Qt::QueuedConnection).

#include <string>
#include <vector>

class CCX02Dlg;
class QWidget;
class TSongFile;

// ---- Output jobs (OutputHooks.cpp) ----

// "&Print..." (57607, also the default button) and "Print &Table of
// Contents Only..." (3024, contentsOnly): sends the songbook to the
// destination of "Output". Does nothing when the songbook is empty. Uses
// dlg.TakeHtmlPath() instead of a save dialog when it is set; with the exit
// option (TStartupOptions::kExitAfterOutput) it ends the window with
// dlg.close() right after starting the job, whether or not one was started.
// The window posts 57607 itself after the first scan for the print and HTML
// options, having set "Output" first. The print preview's "Print..." button
// calls it too (contentsOnly false): a normal job with the print dialog.
// The job runs on a thread of its own and counts in BackgroundJobCount()
// from before this call returns until its end (and its error message) has
// been handled, so a window closed right after it waits for the job.
void OutputSongbook(CCX02Dlg& dlg, bool contentsOnly);
// "Cancel" on the shut-down question about running jobs: every running
// output job stops before its next song and leaves no file behind.
void CancelOutputJobs(CCX02Dlg& dlg);

// ---- Views (ViewHooks.cpp) ----

// "Print Pre&view..." (57609).
void ShowPrintPreview(CCX02Dlg& dlg);
// "Page Set&up..." (57606).
void ShowPageSetup(CCX02Dlg& dlg);
// Fonts "&Printer..." (3067) and "&Full Screen..." (3068). True after OK (the
// settings are then saved; the window refreshes the preview).
bool ShowFontsDialog(CCX02Dlg& dlg, bool fullScreenFonts);
// The mini preview, made once when the window is built; the window places
// it below the songbook and shows or hides it per "Mini Preview".
QWidget* CreateMiniPreview(CCX02Dlg& dlg, QWidget* parent);
// The song to show (a copy is taken; nullptr shows only the frame). The
// window calls it when the selection changes and when the shown entry's
// transposition or flags change.
void ShowSongInMiniPreview(QWidget* preview, const TSongFile* song);
// Redraw after a change of settings (fonts, layout, options).
void RefreshMiniPreview(QWidget* preview);
// The mouse wheel over the window (not over a list): one line up for a
// positive delta, down for a negative one.
void ScrollMiniPreview(QWidget* preview, int wheelDelta);

// ---- Options, help and update check (OptionsHooks.cpp) ----

struct TOptionsSheetResult
{
    bool accepted = false;
    bool rescanRequested = false; // the General page's "Rescan" box was ticked
};
// The options sheet opened at page 0..5 (commands 3001..3006). The window
// does the rest after OK (rescan, print flags, layout, preview).
TOptionsSheetResult ShowOptionsSheet(CCX02Dlg& dlg, int page);
// "C&ustom Chords..." (3047).
void ShowCustomChords(CCX02Dlg& dlg);
// "&Formatting Codes Help" (3065) and "Show &Release Notes" (3064).
void ShowFormattingCodesHelp(CCX02Dlg& dlg);
void ShowReleaseNotes(CCX02Dlg& dlg);
enum class THelpTopic
{
    Contents,  // 57670
    Search,    // 3025
    Index,     // 57666
    PageLayout // 3031, "output_printer_layout.htm"
};
void ShowHelpTopic(CCX02Dlg& dlg, THelpTopic topic);
// Called once, after the window's initialisation has posted the first scan.
void StartUpdateCheck(CCX02Dlg& dlg);

// ---- Full screen (FullScreenHooks.cpp) ----

// "Full S&creen" (3015): every songbook entry, starting at the first
// selected one when "Start From Selected" is on.
void ShowFullScreen(CCX02Dlg& dlg);
// "&Instant Full Screen" (3049): the selected song-list rows.
void ShowInstantFullScreen(CCX02Dlg& dlg);
// "&Performance View": the songbook in the performance view, from the first
// selected entry (else the first).
void ShowPerformanceView(CCX02Dlg& dlg);

// ---- Song editor (EditorHooks.cpp) ----

// Edit Song and New Song File when "Song Editor" names no program: the
// song's editor window, opened or raised.
void OpenSongEditorWindow(CCX02Dlg& dlg, const std::wstring& songPath);
// After a change of settings (options, fonts, printer, chords): every open
// editor lays its preview out again.
void RefreshSongEditorWindows(CCX02Dlg& dlg);
// Before the main window closes: asks about every editor with unsaved
// changes and closes them; false when the user cancelled.
bool CloseSongEditorWindows(CCX02Dlg& dlg);

// ---- The song list follows the disk (LibraryWatchHooks.cpp) ----

// Called once when the window is built: after every scan the songs folder
// is watched, and each song file added, changed, renamed or removed takes
// its row of the song list again (the songbook is left alone).
void StartLibraryWatch(CCX02Dlg& dlg);
