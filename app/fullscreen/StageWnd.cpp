/*
 * Paints a full-screen window that follows another window's place in a song show and passes its
 * own keys and clicks out through handlers. ShowSlide and ShowBlank store the place, and Refresh
 * turns it into two pictures taken from mSlides, which paintEvent then only lays out. The text
 * methods read the same stored place at each paint. NextText also depends on whether Refresh found
 * a next picture, so Refresh has to run after each change of place. A one-second timer asks for a
 * repaint when the clock's text changes.
 */
#include "fullscreen/StageWnd.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A fourteenth of the height, at least 24 pixels: 1080 gives 77, while 300 would give 21 and is
// raised to 24.
int HeaderHeight(int screenHeight)
{
    return std::max(24, screenHeight / 14);
}

} // namespace

TCXPrefValues CCX02StageWnd::StagePrefs(const TCXPrefValues& prefs)
{
    TCXPrefValues stage = prefs;
    stage.printChords = true;
    // The stage is often a smaller screen than the projector: every song is
    // fitted so that no chord runs off it.
    stage.autoFit = true;
    stage.marginHorzPercent = 3;
    stage.marginVertPercent = 2;
    stage.fsFooter.clear();
    stage.backgroundPicture.clear();
    return stage;
}

// Full width and 60 percent of the height; the rest is shared by the header and what comes next. A
// 1920 by 1080 screen gives 1920 by 648.
QSize CCX02StageWnd::SlideAreaFor(QSize screen)
{
    return QSize(screen.width(), screen.height() * 60 / 100);
}

CCX02StageWnd::CCX02StageWnd(const TCXPrefValues& prefs, const std::vector<TSongFile>& songs, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mPrefs(StagePrefs(prefs))
{
    setWindowTitle(QStringLiteral("Stage View"));
    // Qt no longer clears the window before a paint, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Closing the stage must not count as closing the program's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);

    const QRect area = screen->geometry();
    const int dpiX = std::max(1, int(std::lround(screen->logicalDotsPerInchX())));
    const int dpiY = std::max(1, int(std::lround(screen->logicalDotsPerInchY())));
    mSlides = std::make_unique<TSongSlides>(mPrefs, SlideAreaFor(area.size()), dpiX, dpiY);
    for (const TSongFile& song : songs) {
        TSongFile copy(song);
        copy.SetPrintChords(true);
        mSlides->AddSong(copy);
    }

    mClockTimer.setInterval(1000);
    connect(&mClockTimer, &QTimer::timeout, this, [this] {
        // Ticks each second but repaints only when the minute differs from the one last painted.
        if (ClockText() != mShownClock)
            update();
    });
    mClockTimer.start();

    setScreen(screen);
    setGeometry(area);
}

CCX02StageWnd::~CCX02StageWnd() = default;

void CCX02StageWnd::ShowSlide(int song, int slide)
{
    mSong = song;
    mSlide = slide;
    // Indexes count from 0: with 12 songs, song 10 is followed by 11, and song 11 by none (-1).
    mNextSong = song + 1 < int(mSlides->SongCount()) ? song + 1 : -1;
    Refresh();
}

void CCX02StageWnd::ShowBlank(int nextSong)
{
    mSong = -1;
    mSlide = 0;
    mNextSong = nextSong >= 0 && nextSong < int(mSlides->SongCount()) ? nextSong : -1;
    Refresh();
}

void CCX02StageWnd::SetAudienceBlanked(bool blanked)
{
    mAudienceBlanked = blanked;
    update();
}

void CCX02StageWnd::Refresh()
{
    mCurrent = mSong >= 0 ? mSlides->Picture(std::size_t(mSong), mSlide) : mSlides->Blank();
    // Cleared first: at a song's last slide neither branch fills it, and NextText takes the null
    // picture as the sign to name the next song.
    mNext = QImage();
    if (mSong >= 0 && mSlide + 1 < mSlides->Count(std::size_t(mSong)))
        mNext = mSlides->Picture(std::size_t(mSong), mSlide + 1);
    else if (mSong < 0 && mNextSong >= 0)
        mNext = mSlides->Picture(std::size_t(mNextSong), 0);
    update();
}

QString CCX02StageWnd::PlaceText() const
{
    if (mSong < 0)
        return {};
    // Stored indexes start at 0 and the text counts from 1: song 2, slide 1 reads as song 3, slide
    // 2.
    return QStringLiteral("song %1 of %2, slide %3 of %4")
        .arg(mSong + 1)
        .arg(mSlides->SongCount())
        .arg(mSlide + 1)
        .arg(const_cast<TSongSlides&>(*mSlides).Count(std::size_t(mSong)));
}

QString CCX02StageWnd::CapoText() const
{
    if (mSong < 0)
        return {};
    const int capo = mSlides->Song(std::size_t(mSong)).CapoFret(mPrefs);
    return capo > 0 ? QStringLiteral("Capo %1").arg(capo) : QString();
}

QString CCX02StageWnd::NextText() const
{
    // Only at a song's end (or on a blank slide) does the next song matter.
    if (!mNext.isNull() && mSong >= 0)
        return {};
    if (mNextSong < 0)
        return mSong >= 0 ? QStringLiteral("End of the songbook") : QString();
    const TSongFile& next = mSlides->Song(std::size_t(mNextSong));
    QString title = QString::fromStdWString(next.Title());
    // A song without a title goes by its file name, if its path has one.
    if (title.isEmpty()) {
        if (const std::wstring* name = next.Path().FileName())
            title = QString::fromStdWString(*name);
    }
    const QString key = QString::fromStdWString(next.KeyText(mPrefs));
    return key.isEmpty() ? QStringLiteral("Next: %1").arg(title)
                         : QStringLiteral("Next: %1, key %2").arg(title, key);
}

QString CCX02StageWnd::ClockText() const
{
    const QTime now = mTime ? mTime() : QTime::currentTime();
    return now.toString(QStringLiteral("HH:mm"));
}

void CCX02StageWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor background = ToQColor(mPrefs.colorBackground);
    const QColor foreground = ToQColor(mPrefs.colorForeground);
    painter.fillRect(rect(), background);
    // For a height of 1080 the header is 77 and the pad 19; a slide picture 648 high ends at 725,
    // which leaves 1080 - 725 - 38 = 317 pixels for what comes next.
    const int header = HeaderHeight(height());
    const int pad = std::max(4, header / 4);

    // The place line.
    QFont font = painter.font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(std::max(10, header * 55 / 100));
    painter.setFont(font);
    painter.setPen(foreground);
    const QRect line(pad, 0, width() - 2 * pad, header);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, PlaceText());
    mShownClock = ClockText();
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, mShownClock);
    QString middle = CapoText();
    if (mAudienceBlanked)
        middle = middle.isEmpty() ? QStringLiteral("Audience screen blanked")
                                  : middle + QStringLiteral("   ·   Audience screen blanked");
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, middle);

    // The current slide, then what comes next, smaller.
    painter.drawImage(0, header, mCurrent);
    const int below = header + mCurrent.height();
    painter.setPen(QPen(foreground, 1, Qt::DotLine));
    painter.drawLine(pad, below, width() - pad, below);
    const QRect nextArea(pad, below + pad, width() - 2 * pad, height() - below - 2 * pad);
    // On a very low window nothing may be left below the slide, and the picture is skipped.
    if (!mNext.isNull() && nextArea.height() > 0) {
        const QImage small = mNext.scaled(nextArea.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(nextArea.topLeft(), small);
    }
    const QString nextText = NextText();
    if (!nextText.isEmpty()) {
        painter.setPen(foreground);
        painter.drawText(nextArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, nextText);
    }
}

void CCX02StageWnd::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler) {
        keyHandler(event);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CCX02StageWnd::mousePressEvent(QMouseEvent* event)
{
    if (clickHandler)
        clickHandler(event->button());
}

void CCX02StageWnd::closeEvent(QCloseEvent* event)
{
    // The flag keeps closed() to one emission even if the window is closed again.
    if (!mClosed) {
        mClosed = true;
        mClockTimer.stop();
        emit closed();
    }
    event->accept();
}
