#pragma once

// Opening the songbook as slides from the main window. One full-screen
// window exists at a time: opening again replaces the one that is open.

#include <vector>

#include "song/SongFile.h"

class CCX02FullScreenWnd;
class CCX02PerformanceWnd;
class QWidget;

// Shows the songs (copied) as slides. Full screen of the songbook starts at
// the selected entry (-1 when none is selected) when "Start From Selected"
// is on, else at the first; instant full screen always starts at the first.
// Returns the window, or nullptr when there is no screen to show it on (the
// caller says so to the user). The window deletes itself when it closes.
CCX02FullScreenWnd* OpenFullScreen(const std::vector<TSongFile>& entries, int selectedEntry, bool instant,
                                   QWidget* mainWindow);

// The open full-screen window, or nullptr.
CCX02FullScreenWnd* CurrentFullScreen();

// Deletes the full-screen window if one exists (the main window does so when
// it closes).
void DeleteFullScreen();

// Shows the songs (copied) in the performance view on the main window's
// screen, at the entry (0 for the first); linesPerMinute holds the speed the
// user set for each song (0: none). Replaces an open full-screen window or
// performance view. nullptr without a screen or songs. The window deletes
// itself when it closes.
CCX02PerformanceWnd* OpenPerformanceView(const std::vector<TSongFile>& entries, int startEntry,
                                         const std::vector<int>& linesPerMinute, QWidget* mainWindow);

// The open performance view, or nullptr.
CCX02PerformanceWnd* CurrentPerformanceView();
