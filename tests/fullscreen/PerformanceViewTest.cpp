// The performance view: the autoscroll's speed from the song's {duration},
// {tempo} and {time} or the user's, and the scroll in the window driven by
// keys and a clock of the test's (on the desk screen of this test program).

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "SlideTestSupport.h"
#include "fullscreen/AutoScroll.h"
#include "fullscreen/PerformanceWnd.h"

using namespace SlideTest;

namespace {

// Tests the autoscroll arithmetic by itself first, with timings and clock readings passed in as
// plain numbers, then the window that puts it to use. Readings count in nanoseconds. The window
// tests share a fixture that writes songs to a folder, opens the window on them and gives it a
// clock that returns the fixture's own now. A test moves now forward and sends key or wheel events
// straight to the window, so an offset after 50 s is checked without waiting. Open has to come
// first, since it creates the window that the other calls use.
constexpr std::int64_t kSecond = 1'000'000'000;

// Goes by name because the window tests count on 1280 by 800 at the origin. With no screen of that
// name the primary one is taken, and those figures then have to hold for it.
QScreen* Desk()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("Desk"))
            return screen;
    return QGuiApplication::primaryScreen();
}

// The directives go in verbatim, so each must bring its own newline; an empty string leaves the
// song without timing.
std::string LongSong(const std::string& directives, int lines = 60)
{
    std::string text = "{title: Long}\n" + directives;
    for (int i = 0; i < lines; ++i)
        text += "[G]Line [D]number " + std::to_string(i) + "\n";
    return text;
}

} // namespace

TEST(AutoScroll, DurationsAreMinutesAndSeconds)
{
    // Parts weigh 60 times the next one, so 1:02:03 is 3600 + 120 + 3 = 3723, and a single part is
    // plain seconds. Text that can't be read gives 0, which the timing takes as no duration.
    const struct
    {
        const wchar_t* text;
        double seconds;
    } cases[] = {{L"3:25", 205}, {L" 205 ", 205}, {L"1:02:03", 3723}, {L"2.5", 2.5},
                 {L"", 0},       {L"abc", 0},     {L"3:xx", 0},       {L"1:2:3:4", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.seconds, TAutoScroll::ParseDuration(c.text)) << QString::fromWCharArray(c.text).toStdString();
}

TEST(AutoScroll, SpeedComesFromDurationElseTempoElseTheUser)
{
    using T = TAutoScroll::TTiming;
    // With a duration or tempo the way to go is 3000 - 1000 = 2000 pixels. At tempo 120 a beat is
    // 0.5 s, so 30 lines of two 4/4 bars take 120 s and two 3/4 bars 90 s. Lines a minute use the
    // line height instead: 12 * 100 / 60 = 20.
    const struct
    {
        const char* name;
        T timing;
        int user;
        double pixelsPerSecond;
    } cases[] = {
        // 3000 high in a view of 1000, 30 lines of 100.
        {"duration: 2000 in 200 s", T{200, 0, 4}, 0, 10},
        {"tempo 120 4/4: 30 lines of 2 bars of 2 s", T{0, 120, 4}, 0, 2000.0 / 120},
        {"tempo 120 3/4", T{0, 120, 3}, 0, 2000.0 / 90},
        {"duration wins over tempo", T{100, 120, 4}, 0, 20},
        {"nothing: 12 lines a minute", T{}, 0, 20},
        {"the user's 30 lines a minute win", T{200, 120, 4}, 30, 50},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.pixelsPerSecond, TAutoScroll::Speed(c.timing, c.user, 3000, 1000, 30), 1e-9) << c.name;
    // The way back from pixels a second: 50 * 60 / 100 = 30 lines a minute.
    EXPECT_EQ(30, TAutoScroll::LinesPerMinute(50, 3000, 30));
}

TEST(AutoScroll, TimingIsReadFromTheSong)
{
    TCXPrefValues prefs = SlidePrefs(1);
    TSongFolder folder;
    const TSongFile song =
        folder.Song("t.cho", "{title: T}\n{duration: 2:30}\n{tempo: 96}\n{time: 6/8}\nla\n", prefs);
    const TAutoScroll::TTiming timing = TAutoScroll::TimingOf(song);
    EXPECT_DOUBLE_EQ(150, timing.durationSeconds);
    EXPECT_DOUBLE_EQ(96, timing.tempo);
    // The beats are the upper figure of 6/8.
    EXPECT_EQ(6, timing.beatsPerBar);
}

TEST(AutoScroll, OffsetFollowsTheClockWithPausesAndMoves)
{
    TAutoScroll scroll;
    scroll.Reset(10, 1000);
    EXPECT_DOUBLE_EQ(0, scroll.Offset(50 * kSecond));
    scroll.Start(1 * kSecond);
    EXPECT_DOUBLE_EQ(30, scroll.Offset(4 * kSecond));
    scroll.Pause(4 * kSecond);
    EXPECT_DOUBLE_EQ(30, scroll.Offset(9 * kSecond));
    // The pause from 4 s to 10 s adds nothing: 30 + 2 s * 10 + the move of 100 makes 150 at 12 s.
    scroll.Start(10 * kSecond);
    scroll.MoveBy(100, 12 * kSecond);
    EXPECT_DOUBLE_EQ(150, scroll.Offset(12 * kSecond));
    // The new speed counts from 12 s only, so 150 + 2 * 20 = 190; the distance already covered
    // isn't rescaled.
    scroll.SetSpeed(20, 12 * kSecond);
    EXPECT_DOUBLE_EQ(190, scroll.Offset(14 * kSecond));
    // Both ends clamp: the limit given to Reset here, and 0 for the move back below.
    EXPECT_DOUBLE_EQ(1000, scroll.Offset(1000 * kSecond));
    scroll.MoveBy(-5000, 14 * kSecond);
    EXPECT_DOUBLE_EQ(0, scroll.Offset(14 * kSecond));
}

class PerformanceWindow : public ::testing::Test
{
protected:
    void Open(const std::string& text, std::vector<int> speeds = {})
    {
        prefs = SlidePrefs(1);
        prefs.colorBackground = RGB(0, 0, 0);
        prefs.printGrids = true;
        songs.push_back(folder.Song("p" + std::to_string(songs.size()) + ".cho", text, prefs));
        // Gives the Right key a song to go to; speeds are matched to songs by index.
        songs.push_back(folder.Song("q.cho", "{title: Second}\n[C]Short\n", prefs));
        wnd = std::make_unique<CCX02PerformanceWnd>(prefs, songs, std::move(speeds));
        // Set before Create, so the window runs on the test's time from the start.
        wnd->SetClock([this] { return now; });
        ASSERT_TRUE(wnd->Create(Desk()));
    }
    void Key(int key, bool autoRepeat = false)
    {
        // sendEvent delivers before it returns, so the effect can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(wnd.get(), &press);
    }

    TCXPrefValues prefs;
    TSongFolder folder;
    std::vector<TSongFile> songs;
    // Declared after the preferences, folder and songs, so it is destroyed before them.
    std::unique_ptr<CCX02PerformanceWnd> wnd;
    std::int64_t now = 5 * kSecond;
};

TEST_F(PerformanceWindow, SongScrollsThroughItsDurationAndPausesOnAPedal)
{
    Open(LongSong("{duration: 1:40}\n"));
    EXPECT_EQ(QRect(0, 0, 1280, 800), wnd->geometry());
    // The furthest offset, with the column's foot at the bottom of the view.
    const int limit = wnd->Column().height() - 800;
    ASSERT_GT(limit, 800) << "a song longer than two screens";
    EXPECT_EQ(60, wnd->LineCount());
    // The column ends with the song (no grids at the foot of its page).
    EXPECT_LT(wnd->Column().height(), 60 * 100);
    EXPECT_LT(wnd->LineHeight(), 200);
    EXPECT_NEAR(limit / 100.0, wnd->Scroll().Speed(), 1e-9);

    Key(Qt::Key_Space); // started
    now += 50 * kSecond;
    EXPECT_NEAR(limit / 2.0, wnd->Offset(), 1.0);
    Key(Qt::Key_PageDown); // the pedal pauses ...
    now += 30 * kSecond;
    EXPECT_NEAR(limit / 2.0, wnd->Offset(), 1.0);
    Key(Qt::Key_PageDown); // ... and the next press resumes
    now += 25 * kSecond;
    EXPECT_NEAR(limit * 3 / 4.0, wnd->Offset(), 1.0);
    // Scrolling by hand pauses as well.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(wnd.get(), &wheel);
    EXPECT_FALSE(wnd->Scroll().Running());
    const double afterWheel = wnd->Offset();
    // One wheel notch, -120, moves three lines down.
    EXPECT_NEAR(limit * 3 / 4.0 + 3 * wnd->LineHeight(), afterWheel, 1.0);
    now += 10 * kSecond;
    EXPECT_DOUBLE_EQ(afterWheel, wnd->Offset());
    // At the end it stops there.
    Key(Qt::Key_Space);
    now += 1000 * kSecond;
    // Running is checked after a Tick, with the clock far past the end.
    wnd->Tick();
    EXPECT_DOUBLE_EQ(limit, wnd->Offset());
    EXPECT_FALSE(wnd->Scroll().Running());
}

TEST_F(PerformanceWindow, PageDownBeforeTheScrollJumpsAScreenLessALine)
{
    Open(LongSong(""));
    Key(Qt::Key_PageDown);
    // The scroll was never started, so the pedal jumps here instead of pausing, and one line stays
    // in view.
    EXPECT_DOUBLE_EQ(800 - wnd->LineHeight(), wnd->Offset());
    EXPECT_FALSE(wnd->Scroll().Running());
    Key(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(0, wnd->Offset());
    // A held pedal does nothing more than its first press.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown, true);
    Key(Qt::Key_PageDown, true);
    EXPECT_DOUBLE_EQ(800 - wnd->LineHeight(), wnd->Offset());
}

TEST_F(PerformanceWindow, PlusAndMinusSetTheSongsOwnSpeed)
{
    Open(LongSong(""), {0, 20});
    // Neither {duration} nor {tempo}: twelve lines a minute.
    EXPECT_NEAR(12.0 * wnd->Column().height() / 60 / 60, wnd->Scroll().Speed(), 1e-9);
    QSignalSpy changed(wnd.get(), &CCX02PerformanceWnd::speedChanged);
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    Key(Qt::Key_Minus);
    ASSERT_EQ(3, changed.size());
    // The signal carries the song's index, then its lines a minute: 12 + 1 + 1 - 1 = 13.
    EXPECT_EQ(0, changed.last().at(0).toInt());
    EXPECT_EQ(13, changed.last().at(1).toInt());
    EXPECT_EQ(13, wnd->LinesPerMinuteOf(0));
    EXPECT_NEAR(13.0 * wnd->Column().height() / 60 / 60, wnd->Scroll().Speed(), 1e-9);
    // The next song brings its own remembered speed.
    Key(Qt::Key_Right);
    EXPECT_EQ(1, wnd->CurrentSong());
    EXPECT_NEAR(20.0 * wnd->Column().height() / wnd->LineCount() / 60, wnd->Scroll().Speed(), 1e-9);
}
