#pragma once

// Opening the songbook as slides from the main window. One full-screen
// window exists at a time: opening again replaces the one that is open.

#include <vector>

#include "song/SongFile.h"

class CCX02FullScreenWnd;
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
