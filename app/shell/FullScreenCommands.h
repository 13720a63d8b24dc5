#pragma once

// Full screen from the main window: "Full S&creen" shows the songbook,
// "&Instant Full Screen" the songs selected in the song list, "&Performance
// View" the songbook in the performance view, on the screen the settings
// choose. One object per window, a child of it; the full-screen window goes
// when the main window closes.

#include <QObject>

#include <vector>

class CCX02Dlg;
class TSongFile;

class CFullScreenCommands final : public QObject
{
public:
    explicit CFullScreenCommands(CCX02Dlg& window);

    // Every songbook entry, from the first selected one when "Start From
    // Selected" is on; an empty songbook is explained instead.
    void ShowSongbook();
    // The selected song-list rows (in the performance view when the settings
    // say so); nothing without a selection.
    void ShowSelectedSongs();
    // The songbook from the first selected entry (else the first).
    void ShowPerformanceView();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseWithMainWindow();
    void Open(const std::vector<TSongFile>& songs, int selectedEntry, bool instant);
    void OpenPerformance(const std::vector<TSongFile>& songs, int startEntry, bool entries);

    CCX02Dlg& mWindow;
    bool mWatchingClose = false;
};
