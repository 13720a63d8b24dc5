/*
 * Plays one song at a time as a single tall picture that moves up a frameless window. Create fixes
 * the window's geometry first, because ShowSong has the column drawn to that width and derives the
 * scroll's speed and limit from both heights. While the scroll runs, a timer asks for repaints,
 * and painting takes the offset from the clock, so a late frame costs smoothness but not pace.
 * Keys and wheel act on the same scroll state, after which UpdateTimer must bring the timer into
 * line with it.
 */
#include "fullscreen/PerformanceWnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "fullscreen/AutoFit.h"
#include "fullscreen/SlideShow.h"
#include "render/qt/QtSurface.h"

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A song is laid out on pages this tall; a longer one goes on over more.
constexpr int kPageHeight = 8000;
// The whole column stays within what a picture can hold.
constexpr int kMaxColumnHeight = 30000;

// Settings for the column alone: blank slides and footers would otherwise be stacked into the song
// as if they belonged to it.
TCXPrefValues ColumnPrefs(TCXPrefValues prefs)
{
    prefs.fsSongsPerPage = 1;
    prefs.marginHorzPercent = 4;
    prefs.marginVertPercent = 0;
    prefs.blankFirst = prefs.blankBetweenSongs = prefs.blankLast = false;
    prefs.fsFooter.clear();
    prefs.printChords = true;
    prefs.autoFit = true;
    return prefs;
}

// The last row that holds anything but the background, plus one.
int UsedHeight(const QImage& image, QRgb background)
{
    // Scans upwards from the bottom, so the cost is the empty rows only. With the lowest ink in
    // row 499 the result is 500; a page of pure background gives 0.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != background)
                return y + 1;
    }
    return 0;
}

} // namespace

CCX02PerformanceWnd::CCX02PerformanceWnd(const TCXPrefValues& prefs, const std::vector<TSongFile>& songs,
                                         std::vector<int> linesPerMinute, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), mPrefs(ColumnPrefs(prefs)), mSongs(songs),
      mSpeeds(std::move(linesPerMinute)), mMainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Performance View"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Closing this window must not count as closing the application's last one.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    // Makes the list exactly as long as the songs, since other methods index it by song number
    // unchecked. Added entries are 0, which the loop below replaces, like any value not above 0,
    // with the song's own speed.
    mSpeeds.resize(mSongs.size(), 0);
    for (std::size_t i = 0; i < mSongs.size(); ++i)
        if (mSpeeds[i] <= 0)
            mSpeeds[i] = mSongs[i].ScrollSpeed();
    // Grids would stand at the foot of the tall page the column is laid out
    // on, far below the song.
    for (TSongFile& song : mSongs) {
        song.SetPrintChords(true);
        song.SetPrintGrids(false);
    }
    mFrameTimer.setInterval(kFrameInterval);
    connect(&mFrameTimer, &QTimer::timeout, this, &CCX02PerformanceWnd::Tick);
}

CCX02PerformanceWnd::~CCX02PerformanceWnd() = default;

std::int64_t CCX02PerformanceWnd::Now() const
{
    if (mClock)
        return mClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CCX02PerformanceWnd::Create(QScreen* screen, int song)
{
    // Succeeds once only. A refusal for want of a screen or songs leaves mCreated unset, so a
    // later call can still succeed.
    if (mCreated || !screen || mSongs.empty())
        return false;
    mCreated = true;
    const QRect area = screen->geometry();
    setScreen(screen);
    setGeometry(area);
    ShowSong(std::clamp(song, 0, int(mSongs.size()) - 1));
    showFullScreen();
    raise();
    activateWindow();
    return true;
}

// Lays the song out on pages of kPageHeight, cuts each below its last used row and stacks them
// without gaps between two bands of padding.
QImage CCX02PerformanceWnd::RenderColumn(const TSongFile& song)
{
    const int width = std::max(1, this->width());
    const int dpiX = screen() ? std::max(1, int(std::lround(screen()->logicalDotsPerInchX()))) : 96;
    const int dpiY = screen() ? std::max(1, int(std::lround(screen()->logicalDotsPerInchY()))) : 96;
    const QColor background = ToQColor(mPrefs.colorBackground);

    TSlideShow show(mPrefs);
    show.AddSong(song);
    show.Complete(width, kPageHeight);
    std::vector<QImage> pages;
    int total = 0;
    {
        // Move needs a surface to work with, but nothing drawn here is kept, so one pixel is
        // enough.
        QImage scratch(1, 1, QImage::Format_RGB32);
        TQtSurface surface(scratch);
        show.Move(TSlideShow::kMoveFirst, surface);
    }
    // The height is tested before a page is added, so the sum can pass the limit: four full pages
    // make 32000, and the column is then cut at 30000.
    while (total < kMaxColumnHeight) {
        QImage page(width, kPageHeight, QImage::Format_RGB32);
        // Dots per inch become dots per metre: 96 / 0.0254 rounds to 3780.
        page.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        page.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        page.fill(background);
        {
            TQtSurface surface(page);
            surface.SelectPen(TPen{kPenSolid, 1, mPrefs.colorForeground});
            surface.SetTextColor(mPrefs.colorForeground);
            show.Render(surface, true);
        }
        const int used = UsedHeight(page, background.rgb());
        // Keeps at least one row, so that an empty page still yields a valid picture.
        pages.push_back(page.copy(0, 0, width, std::max(1, used)));
        total += pages.back().height();
        if (show.OnLast())
            break;
        TQtSurface surface(page);
        show.Move(TSlideShow::kMoveNext, surface);
    }
    show.End();

    // Room above the first line and below the last, so that the song can
    // start and end in the middle of the screen's height.
    const int pad = std::max(8, height() / 20);
    // In a window 1080 high the padding is 54, so 2000 rows of song give a column of 2108.
    QImage column(width, std::min(kMaxColumnHeight, total + 2 * pad), QImage::Format_RGB32);
    column.fill(background);
    QPainter painter(&column);
    int y = pad;
    for (const QImage& page : pages) {
        painter.drawImage(0, y, page);
        y += page.height();
    }
    return column;
}

// A number out of range changes nothing, so stepping past the first or last song leaves the
// current one where it is.
void CCX02PerformanceWnd::ShowSong(int song)
{
    if (song < 0 || song >= int(mSongs.size()))
        return;
    mSong = song;
    // Lets go of the old column before the new one is drawn. At 1920 by 30000 pixels each takes
    // some 230 MB, and both would otherwise be held at once.
    mColumn = QImage(1, 1, QImage::Format_RGB32);
    mColumn = RenderColumn(mSongs[std::size_t(song)]);
    mLineCount = std::max<int>(1, int(CollectFitLines(mSongs[std::size_t(song)], mPrefs).size()));
    const double speed = TAutoScroll::Speed(TAutoScroll::TimingOf(mSongs[std::size_t(song)]),
                                            mSpeeds[std::size_t(song)], mColumn.height(), height(), mLineCount);
    // The limit is the offset at which the column's foot meets the window's: 2108 - 1080 = 1028.
    mScroll.Reset(speed, mColumn.height() - height());
    UpdateTimer();
    update();
}

int CCX02PerformanceWnd::LineHeight() const
{
    // An average that includes the padding: 2108 rows over 40 lines give 52.
    return std::max(1, mColumn.height() / std::max(1, mLineCount));
}

double CCX02PerformanceWnd::Offset() const
{
    return mScroll.Offset(Now());
}

int CCX02PerformanceWnd::LinesPerMinuteOf(int song) const
{
    return song >= 0 && song < int(mSpeeds.size()) ? mSpeeds[std::size_t(song)] : 0;
}

void CCX02PerformanceWnd::Tick()
{
    // The scroll stops by itself at the end of the song.
    if (mScroll.Running() && mScroll.Offset(Now()) >= mScroll.Limit())
        mScroll.Pause(Now());
    UpdateTimer();
    update();
}

// Call this after whatever may start or stop the scroll. Once the window has closed, the timer
// stays off.
void CCX02PerformanceWnd::UpdateTimer()
{
    if (mScroll.Running() && !mClosed)
        mFrameTimer.start();
    else
        mFrameTimer.stop();
}

void CCX02PerformanceWnd::ChangeSpeed(int delta)
{
    if (mSong < 0)
        return;
    int& speed = mSpeeds[std::size_t(mSong)];
    // Without a set speed, the step starts from the pace now on screen, converted to lines per
    // minute.
    if (speed <= 0)
        speed = TAutoScroll::LinesPerMinute(mScroll.Speed(), mColumn.height(), mLineCount);
    speed = std::clamp(speed + delta, TAutoScroll::kMinLinesPerMinute, TAutoScroll::kMaxLinesPerMinute);
    mScroll.SetSpeed(TAutoScroll::Speed({}, speed, mColumn.height(), height(), mLineCount), Now());
    emit speedChanged(mSong, speed);
    update();
}

void CCX02PerformanceWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(mPrefs.colorBackground));
    // Only the drawing is cut to whole pixels; the scroll keeps its fraction, so slow speeds still
    // advance.
    const int offset = int(Offset());
    painter.drawImage(0, -offset, mColumn);

    // What the scroll does, small in the corner.
    QString state;
    if (mScroll.Running())
        state = QStringLiteral("Scrolling");
    else if (mScroll.Started())
        state = QStringLiteral("Paused");
    if (!state.isEmpty()) {
        const int lines = TAutoScroll::LinesPerMinute(mScroll.Speed(), mColumn.height(), mLineCount);
        state += QStringLiteral(" · %1 lines/min").arg(lines);
        QFont font = painter.font();
        font.setPixelSize(std::max(10, height() / 45));
        painter.setFont(font);
        painter.setPen(ToQColor(mPrefs.colorForeground));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignRight | Qt::AlignBottom, state);
    }
}

void CCX02PerformanceWnd::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key or pedal acts once; its repeats are swallowed.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const std::int64_t now = Now();
    // Paging leaves one line of overlap to read on from: 1080 - 52 = 1028.
    const double page = std::max(1, height() - LineHeight());
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mScroll.Running())
            mScroll.Pause(now);
        else
            mScroll.Start(now);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        // One pedal serves the whole song: it pages until the scroll has been started, and from
        // then on pauses and resumes it.
        if (mScroll.Running())
            mScroll.Pause(now);
        else if (mScroll.Started())
            mScroll.Start(now);
        else
            mScroll.MoveBy(page, now);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        mScroll.Pause(now);
        mScroll.MoveBy(-page, now);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ChangeSpeed(+1);
        break;
    case Qt::Key_Minus:
        ChangeSpeed(-1);
        break;
    case Qt::Key_Right:
        ShowSong(mSong + 1);
        break;
    case Qt::Key_Left:
        ShowSong(mSong - 1);
        break;
    case Qt::Key_Home:
        mScroll.Pause(now);
        // Moving back by the whole offset lands on 0; sharing one time value keeps both calls
        // consistent.
        mScroll.MoveBy(-mScroll.Offset(now), now);
        break;
    case Qt::Key_Escape:
        // Queued, because closing emits closed(), whose receiver might delete the window while
        // this handler still has members to use.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    UpdateTimer();
    update();
}

void CCX02PerformanceWnd::wheelEvent(QWheelEvent* event)
{
    const std::int64_t now = Now();
    // The user takes over: the scroll waits for the next press.
    mScroll.Pause(now);
    // One notch is 120 units and moves three lines, 156 pixels at a line height of 52; smaller
    // deltas move in proportion. Turning the wheel forward goes back in the song.
    mScroll.MoveBy(-event->angleDelta().y() / 120.0 * LineHeight() * 3, now);
    UpdateTimer();
    update();
    event->accept();
}

void CCX02PerformanceWnd::closeEvent(QCloseEvent* event)
{
    // Further close events pass through without a second closed() signal.
    if (!mClosed) {
        mClosed = true;
        mFrameTimer.stop();
        if (mMainWindow) {
            mMainWindow->raise();
            mMainWindow->activateWindow();
        }
        emit closed();
    }
    event->accept();
}
