#pragma once

// The performance view: the musician's own screen on the music stand. One
// song at a time as one continuous column with its chords, fitted to the
// width, that scrolls by itself once started:
//
//   Space, Enter          start the autoscroll, pause it, resume it
//   Page Down, Down       a pedal press: pauses a running scroll and resumes
//                         a paused one; before the scroll was started it
//                         jumps a screen on (less one line, to read on from)
//   Page Up, Up           a screen back (pausing the scroll)
//   + and -               faster and slower, remembered for the song
//   Right, Left           the next and the previous song
//   Home                  the top of the song; Escape closes
//
// Scrolling with the wheel pauses the autoscroll too. A held key repeats
// nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "fullscreen/AutoScroll.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

class QScreen;

class CCX02PerformanceWnd : public QWidget
{
    Q_OBJECT
public:
    // Monotonic time in nanoseconds.
    using TClock = std::function<std::int64_t()>;
    // Frames of the scroll, milliseconds.
    static constexpr int kFrameInterval = 16;

    // The songs (copied) with the speed the user set for each (lines per
    // minute; 0 or missing: the song's own ScrollSpeed, if any).
    CCX02PerformanceWnd(const TCXPrefValues& prefs, const std::vector<TSongFile>& songs,
                        std::vector<int> linesPerMinute = {}, QWidget* mainWindow = nullptr);
    ~CCX02PerformanceWnd() override;

    void SetClock(TClock clock) { mClock = std::move(clock); }
    // Opens covering the screen, at the song. False without a screen or songs.
    bool Create(QScreen* screen, int song = 0);

    int CurrentSong() const { return mSong; }
    const QImage& Column() const { return mColumn; }
    int LineCount() const { return mLineCount; }
    int LineHeight() const;
    double Offset() const;
    const TAutoScroll& Scroll() const { return mScroll; }
    int LinesPerMinuteOf(int song) const;

    // Steps the scroll to the clock and repaints (the frame timer's work).
    void Tick();
    void ShowSong(int song);

signals:
    // The user changed the song's speed with + or -.
    void speedChanged(int song, int linesPerMinute);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::int64_t Now() const;
    QImage RenderColumn(const TSongFile& song);
    void ChangeSpeed(int delta);
    void UpdateTimer();

    TCXPrefValues mPrefs;
    std::vector<TSongFile> mSongs;
    std::vector<int> mSpeeds;
    QWidget* mMainWindow = nullptr;
    TClock mClock;
    QTimer mFrameTimer;
    int mSong = -1;
    QImage mColumn;
    int mLineCount = 0;
    TAutoScroll mScroll;
    bool mClosed = false;
    bool mCreated = false;
};
