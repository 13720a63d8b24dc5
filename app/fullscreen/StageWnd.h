#pragma once

// The stage view: a frameless window on a second monitor, for the musicians,
// beside the audience's slides. It shows the song's current slide with its
// chords (whatever the audience sees), the next slide smaller below it, or
// at a song's end the next song's title and key, and a line with the place
// in the show ("song 3 of 12, slide 2 of 4"), the capo when the song is
// played with one, and the clock.
//
// The audience window leads: it tells the stage where the show stands, and
// keys and clicks on the stage go to it, so one press moves both.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "fullscreen/SongSlides.h"

class QScreen;

class CCX02StageWnd : public QWidget
{
    Q_OBJECT
public:
    // The stage's settings: chords on, every song fitted to the stage.
    static TCXPrefValues StagePrefs(const TCXPrefValues& prefs);

    // Covers the screen; the songs are the songbook's (copied).
    CCX02StageWnd(const TCXPrefValues& prefs, const std::vector<TSongFile>& songs, QScreen* screen);
    ~CCX02StageWnd() override;

    // The size of the current slide's picture on a screen of the size.
    static QSize SlideAreaFor(QSize screen);

    // The slides a song takes on the stage.
    int SlideCount(std::size_t song) { return mSlides->Count(song); }
    std::size_t SongCount() const { return mSlides->SongCount(); }

    // Where the show stands: a slide of a song, or a blank slide before the
    // song nextSong (-1: none follows).
    void ShowSlide(int song, int slide);
    void ShowBlank(int nextSong);
    void SetAudienceBlanked(bool blanked);

    // What it shows (tests).
    int CurrentSong() const { return mSong; }
    int CurrentSlide() const { return mSlide; }
    bool AudienceBlanked() const { return mAudienceBlanked; }
    QString PlaceText() const;
    QString CapoText() const;
    QString NextText() const;
    QString ClockText() const;
    const QImage& CurrentPicture() const { return mCurrent; }
    const QImage& NextPicture() const { return mNext; }

    using TTimeSource = std::function<QTime()>;
    void SetTimeSource(TTimeSource source) { mTime = std::move(source); }

    // Keys and clicks are the audience window's to handle.
    std::function<void(QKeyEvent*)> keyHandler;
    std::function<void(Qt::MouseButton)> clickHandler;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();

    TCXPrefValues mPrefs;
    std::unique_ptr<TSongSlides> mSlides;
    int mSong = -1;
    int mSlide = 0;
    int mNextSong = -1;
    bool mAudienceBlanked = false;
    bool mClosed = false;
    QImage mCurrent;
    QImage mNext;
    TTimeSource mTime;
    QTimer mClockTimer;
    QString mShownClock;
};
