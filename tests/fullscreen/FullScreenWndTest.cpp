// The full-screen window under the offscreen platform with two screens: a
// 1280 × 800 desk screen and a 1920 × 1080 projector to its right. The
// screens are configured before the application object exists (this file's
// static set-up runs before main). The tests drive the window with keys and
// clicks and look at what it paints.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "SlideTestSupport.h"
#include "fullscreen/FullScreen.h"
#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/ScreenSaverInhibitor.h"

using namespace SlideTest;

namespace {

// Before main: the offscreen platform reads its screens from a file.
struct TScreensConfig
{
    // The constructor does two things in order: it writes the two-screen description to a file,
    // then names that file in QT_QPA_PLATFORM. Qt reads the variable while the application object
    // is built, so a later call would have no effect.
    TScreensConfig()
    {
        const char* tmp = std::getenv("TMPDIR");
        // An unset TMPDIR and an empty one both fall back to /tmp. The process id in the name
        // keeps test processes that run side by side from overwriting or deleting each other's
        // file.
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-fullscreen-screens-" +
               std::to_string(::getpid()) + ".json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the variable points Qt at the file. A named stream could still hold the text in
        // its buffer.
        std::ofstream(path, std::ios::trunc)
            << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
  {"name": "Desk", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "Projector", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
    }
    ~TScreensConfig() { std::remove(path.c_str()); }
    std::string path;
};
// Nothing reads this object; it is there for its constructor and destructor. As a static it lives
// until the process ends, so the file is still there when the application object starts.
const TScreensConfig gScreens;

// The same navy in two forms: this one goes into the preferences, the next is the pixel value Qt
// gives back, 0xAARRGGBB. The alpha byte there is ff because pixels of an RGB32 image read as
// opaque.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr QRgb kNavyRgb = 0xff000080;
constexpr QRgb kWhiteRgb = 0xffffffff;

// The common starting point, which each test changes in its own copy. All text and arrows are
// white on navy, so counting white pixels tells whether anything was drawn. With no transition and
// no projector blank, a key press followed by one paint shows the new slide whole.
TCXPrefValues WindowPrefs()
{
    TCXPrefValues prefs = SlidePrefs(1);
    // The desk screen covers x 0 to 1279, so 1280 is the first column of the projector.
    prefs.originX = 1280; // the projector
    prefs.originY = 0;
    prefs.colorBackground = kNavy;
    prefs.colorForeground = RGB(255, 255, 255);
    for (COLORREF& color : prefs.fsColors)
        color = RGB(255, 255, 255);
    prefs.showArrows = true;
    prefs.mouseClickControl = true;
    prefs.transition = 0;
    prefs.transitionTime = 1.0f;
    prefs.slideProjector = false;
    prefs.slideProjectorDelayMs = 100;
    prefs.backgroundPictureStretch = false;
    prefs.backgroundPictureCenter = false;
    return prefs;
}

// A song of long lines that fill the slide from side to side and from top
// to bottom.
std::string FullSong(const std::string& title)
{
    // The transition tests compare the two halves of the window, so this text must put ink on both
    // sides of each dividing edge. A short song would leave the right and the lower part plain
    // background.
    std::string text = "{title: " + title + "}\n";
    for (int i = 0; i < 60; ++i)
        text +=
            "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n";
    return text;
}

// A window with songs, opened on its screen; the clock is the test's.
class Window
{
public:
    // The clock lambda keeps a pointer to this object, so a Window has to stay where it was built.
    // It reads the time anew on each call: a test that raises "now" moves the window's time
    // without waiting.
    explicit Window(const TCXPrefValues& prefs, QWidget* mainWindow = nullptr) : mPrefs(prefs)
    {
        wnd = std::make_unique<CCX02FullScreenWnd>(prefs, mainWindow);
        wnd->SetClock([this] { return now; });
        // No screen saver is touched by the tests.
        wnd->SetScreenSaverBus(QDBusConnection(QStringLiteral("cx-no-bus")));
    }
    // The running number gives each song its own file name in the shared folder, so a later song
    // does not overwrite an earlier one. The songs are read with the preferences the window was
    // built with.
    void Add(const std::string& text)
    {
        wnd->AddSong(mFolder.Song("song" + std::to_string(mCount++) + ".cho", text, mPrefs));
    }
    // The title uses the number before Add raises it, so the first song of a new window is "Song
    // 0" in song0.cho. Each of these songs makes one slide, which is why the tests can count songs
    // as positions.
    void AddShort(int count)
    {
        for (int i = 0; i < count; ++i)
            Add(SongText("Song " + std::to_string(mCount), 1));
    }
    // Creates the window at the given song and paints it once, so that tests start from a window
    // that has already shown its first slide. A failed Create is passed on and nothing is painted.
    bool Open(int entry = 0)
    {
        if (!wnd->Create(entry))
            return false;
        Paint();
        return true;
    }
    // Paints the window as the screen would; what it shows.
    QImage Paint() { return wnd->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Sends the key and then paints, so position and picture are up to date on return. Tests that
    // must change the clock or look at the state before the next paint call QTest::keyClick
    // themselves.
    QImage Key(int key)
    {
        QTest::keyClick(wnd.get(), Qt::Key(key));
        return Paint();
    }
    // Both events go straight to the widget and are handled before this returns, wherever the real
    // pointer is. There is no paint afterwards, unlike in Key, so a test can still read the
    // request the click has left.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, wnd->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(wnd.get(), &press);
        // The fourth argument is the button that changed and the fifth the buttons still held, so
        // a release names its button but has none held.
        QMouseEvent release(QEvent::MouseButtonRelease, at, wnd->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(wnd.get(), &release);
    }
    void Move(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, wnd->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(wnd.get(), &move);
    }

    std::unique_ptr<CCX02FullScreenWnd> wnd;
    // Nanoseconds: a test adds 500'000'000 to get half-way through a transition of one second.
    std::int64_t now = 1'000'000'000;

private:
    TCXPrefValues mPrefs;
    TSongFolder mFolder;
    int mCount = 0;
};

// Counts exact matches only, so the blended pixels at the edges of smoothed text are left out. The
// image must have 32 bits per pixel with an alpha byte of ff, as Paint delivers it, because whole
// words are compared.
int CountPixels(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] == color ? 1 : 0;
    }
    return count;
}

} // namespace

// --- Screen and size ---

struct OriginCase
{
    const char* name;
    int x;
    int y;
    const char* screen;
};

class OriginScreen : public ::testing::TestWithParam<OriginCase>
{
};

TEST_P(OriginScreen, IsTheScreenHoldingThePointOrTheNearest)
{
    const OriginCase& c = GetParam();
    // Shows that the platform took its screens from the file; with one default screen the cases
    // below would mean nothing.
    ASSERT_EQ(2, QGuiApplication::screens().size());
    QScreen* screen = CCX02FullScreenWnd::ScreenForOrigin(QPoint(c.x, c.y));
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(QString::fromLatin1(c.screen), screen->name());
}

// The projector covers x 1280 to 3199, so 9000 is nearest to it. The point (100, 1500) is 701
// below the last row of the desk but 1180 to the left of the projector, so the desk wins although
// the projector reaches further down.
INSTANTIATE_TEST_SUITE_P(Cases, OriginScreen,
                         ::testing::Values(OriginCase{"DeskCorner", 0, 0, "Desk"},
                                           OriginCase{"ProjectorCorner", 1280, 0, "Projector"},
                                           OriginCase{"InsideProjector", 2500, 900, "Projector"},
                                           OriginCase{"LeftOfEverything", -3000, 100, "Desk"},
                                           OriginCase{"FarRight", 9000, 200, "Projector"},
                                           OriginCase{"BelowTheDesk", 100, 1500, "Desk"}),
                         [](const ::testing::TestParamInfo<OriginCase>& info) {
                             // The names become part of the test names, where GoogleTest takes
                             // letters, digits and underscores but no spaces. They must also
                             // differ from each other.
                             return std::string(info.param.name);
                         });

TEST(FullScreenWindow, CoversTheChosenScreenAboveOtherWindows)
{
    Window window(WindowPrefs());
    window.AddShort(1);
    ASSERT_TRUE(window.Open());
    CCX02FullScreenWnd& wnd = *window.wnd;
    EXPECT_TRUE(wnd.isVisible());
    // The geometry is in coordinates of the whole desktop, so it starts at 1280 and not at 0.
    EXPECT_EQ(QRect(1280, 0, 1920, 1080), wnd.geometry());
    EXPECT_EQ(QStringLiteral("Projector"), wnd.screen()->name());
    EXPECT_TRUE(wnd.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(wnd.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(QStringLiteral("Full Screen View"), wnd.windowTitle());
    EXPECT_EQ(QSize(1920, 1080), wnd.SlideImage().size());
    // 2.5 % of 1080 is 27, odd already.
    EXPECT_EQ(27, wnd.ArrowSize());
    // The cursor is hidden from the start, before any mouse movement.
    EXPECT_TRUE(wnd.CursorHidden());

    // A second window is opened on the desk screen while the first is still open, so each must
    // take its size from its own screen.
    TCXPrefValues desk = WindowPrefs();
    desk.originX = 0;
    Window other(desk);
    other.AddShort(1);
    ASSERT_TRUE(other.Open());
    EXPECT_EQ(QRect(0, 0, 1280, 800), other.wnd->geometry());
    // 2.5 % of 800 is 20, made odd.
    EXPECT_EQ(21, other.wnd->ArrowSize());
}

// 2.5 % of 768 is 19.2, which comes down to 19 and is odd already. A height of 0 gives 0, made odd
// as 1, so the size is never zero.
TEST(FullScreenWindow, ArrowSizeIsOdd)
{
    EXPECT_EQ(27, CCX02FullScreenWnd::ArrowSizeFor(1080));
    EXPECT_EQ(21, CCX02FullScreenWnd::ArrowSizeFor(800));
    EXPECT_EQ(19, CCX02FullScreenWnd::ArrowSizeFor(768));
    EXPECT_EQ(1, CCX02FullScreenWnd::ArrowSizeFor(0));
}

// --- Slides and keys ---

TEST(FullScreenWindow, KeysMoveBetweenSlides)
{
    Window window(WindowPrefs());
    window.AddShort(3);
    ASSERT_TRUE(window.Open());
    // A reference to the window's own show, not a copy, so Position follows the keys pressed
    // below.
    const TSlideShow& show = window.wnd->Show();
    ASSERT_EQ(0u, show.Position());

    for (int key :
         {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}) {
        window.Key(key);
        EXPECT_EQ(1u, show.Position()) << "key " << key;
        window.Key(Qt::Key_Home);
        EXPECT_EQ(0u, show.Position()) << "Home after key " << key;
    }
    // Two steps forward lead to slide 2, so going back must end on 1. A key without effect would
    // leave 2, and one that jumped to the start would give 0.
    for (int key : {Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up}) {
        window.Key(Qt::Key_Right);
        window.Key(Qt::Key_Right);
        window.Key(key);
        EXPECT_EQ(1u, show.Position()) << "key " << key;
        window.Key(Qt::Key_Home);
    }
    // Past the end the last slide stays.
    for (int i = 0; i < 5; ++i)
        window.Key(Qt::Key_Right);
    // Three songs of one slide each have positions 0 to 2; the five steps neither run past the end
    // nor wrap round to the start.
    EXPECT_EQ(2u, show.Position());
}

TEST(FullScreenWindow, StartsAtTheSelectedSong)
{
    TCXPrefValues prefs = WindowPrefs();
    // Blank slides count as positions, so the position of a song's first slide is not its song
    // number. With all three settings on, song 1 is at position 4.
    prefs.blankFirst = prefs.blankBetweenSongs = prefs.blankLast = true;
    Window window(prefs);
    window.Add(SongText("Long", 60)); // two slides
    window.AddShort(2);
    ASSERT_TRUE(window.Open(1));
    // B S0 C0 B S1 B S2 B: the second song's slide.
    EXPECT_EQ(4u, window.wnd->Show().Position());
    // And back: the blank before it, then the continuation.
    window.Key(Qt::Key_Left);
    EXPECT_EQ(3u, window.wnd->Show().Position());
    window.Key(Qt::Key_Left);
    EXPECT_EQ(2u, window.wnd->Show().Position());
    // The slide before the blank is the second part of the long song: continuation 0 would be its
    // first slide.
    EXPECT_EQ(1, window.wnd->Show().Current().continuation);
}

TEST(FullScreenWindow, EscapeClosesAndGivesEverythingBack)
{
    // A visible main window is needed here because the test also checks that it becomes the active
    // window again after the close.
    QWidget main;
    main.show();
    Window window(WindowPrefs(), &main);
    window.AddShort(2);
    ASSERT_TRUE(window.Open());
    QSignalSpy closed(window.wnd.get(), &CCX02FullScreenWnd::closed);
    ASSERT_TRUE(window.wnd->CursorHidden());

    QTest::keyClick(window.wnd.get(), Qt::Key_Escape);
    // Posted, not at once.
    EXPECT_TRUE(window.wnd->isVisible());
    // The close waits in the event queue, so the loop must run before the window goes. Only then
    // are the slides and songs released, the cursor shown and the screen saver let go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.wnd->isVisible(); }, 2000));
    EXPECT_EQ(1, closed.count());
    EXPECT_TRUE(window.wnd->Show().Slides().empty());
    EXPECT_TRUE(window.wnd->Show().Renderer().Songs().empty());
    EXPECT_FALSE(window.wnd->CursorHidden());
    EXPECT_FALSE(window.wnd->ScreenSaver()->Wanted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    // Keys after closing do nothing.
    QTest::keyClick(window.wnd.get(), Qt::Key_Right);
    // The window object outlives its closing, and its show is now empty. The key and this paint
    // must cope with having no current slide; the test passes by getting past them.
    window.Paint();
}

TEST(FullScreenWindow, OpeningAgainReplacesTheOpenWindow)
{
    TSongFolder folder;
    const TCXPrefValues prefs = WindowPrefs();
    std::vector<TSongFile> songs{folder.Song("a.cho", SongText("Alpha", 1), prefs)};
    // A QPointer turns null when its object is deleted, so it tells a deleted window from one that
    // is merely hidden.
    QPointer<CCX02FullScreenWnd> first = OpenFullScreen(songs, -1, false, nullptr);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.data(), CurrentFullScreen());
    QPointer<CCX02FullScreenWnd> second = OpenFullScreen(songs, -1, true, nullptr);
    ASSERT_FALSE(second.isNull());
    // The replaced window is gone as soon as the second call returns, without a turn of the event
    // loop. Closing by hand, further down, takes effect later and has to be waited for.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second.data(), CurrentFullScreen());
    // Closing deletes it.
    second->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 2000));
    EXPECT_EQ(nullptr, CurrentFullScreen());
}

// --- Mouse ---

struct ClickCase
{
    const char* name;
    std::size_t position; // slide clicked on: 0 first, 1 middle, 2 last
    int x;
    int y;
    Qt::MouseButton button;
    int request; // 0 none, else the request; 99 close
};

class ArrowStripClick : public ::testing::TestWithParam<ClickCase>
{
};

// d = 27 on the 1920 × 1080 projector: the strip starts at y 1043; close
// 118 to 144, first below 50, previous 64 to 90, next from 1883.
TEST_P(ArrowStripClick, HitsTheArrowUnderIt)
{
    const ClickCase& c = GetParam();
    Window window(WindowPrefs());
    window.AddShort(3);
    ASSERT_TRUE(window.Open());
    // The slide decides which arrows exist: the first slide has no way back, the last no way on.
    // The keys bring the window there before the click.
    for (std::size_t i = 0; i < c.position; ++i)
        window.Key(Qt::Key_Right);
    ASSERT_EQ(c.position, window.wnd->Show().Position());
    QSignalSpy closed(window.wnd.get(), &CCX02FullScreenWnd::closed);

    window.Click(QPoint(c.x, c.y), c.button);
    // 99 is the table's own mark for closing. A close leaves through a posted event and not
    // through Request, so this branch waits for the signal.
    if (c.request == 99) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 2000));
    } else {
        EXPECT_EQ(c.request, window.wnd->Request());
        // The request is read before the event loop gets a turn, because later paints can change
        // it. The short wait then lets a posted close arrive, so a count of 0 means that none was
        // sent.
        QTest::qWait(1);
        EXPECT_EQ(0, closed.count());
    }
}

constexpr int kFirst = CCX02FullScreenWnd::kRequestFirst;
constexpr int kPrevious = CCX02FullScreenWnd::kRequestPrevious;
constexpr int kNext = CCX02FullScreenWnd::kRequestNext;

// The edges agree with a margin of 10 and d = 27: the strip starts at 1080 - 37 = 1043, previous
// at 2d + 10 = 64, close at 4d + 10 = 118 and next at 1920 - 37 = 1883. Several cases come in
// pairs one pixel apart, such as 1882 and 1883, to pin an edge from both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowStripClick,
    ::testing::Values(ClickCase{"CloseLeftEdge", 1, 118, 1060, Qt::LeftButton, 99},
                      ClickCase{"CloseRightEdge", 1, 144, 1043, Qt::LeftButton, 99},
                      ClickCase{"CloseOnFirstSlide", 0, 130, 1075, Qt::LeftButton, 99},
                      ClickCase{"AfterClose", 1, 145, 1060, Qt::LeftButton, 0},
                      ClickCase{"First", 1, 20, 1060, Qt::LeftButton, kFirst},
                      ClickCase{"FirstEdge", 1, 49, 1060, Qt::LeftButton, kFirst},
                      ClickCase{"BetweenFirstAndPrevious", 1, 55, 1060, Qt::LeftButton, 0},
                      ClickCase{"Previous", 1, 64, 1060, Qt::LeftButton, kPrevious},
                      ClickCase{"PreviousEdge", 1, 90, 1060, Qt::LeftButton, kPrevious},
                      ClickCase{"AfterPrevious", 1, 91, 1060, Qt::LeftButton, 0},
                      ClickCase{"Next", 1, 1883, 1060, Qt::LeftButton, kNext},
                      ClickCase{"BeforeNext", 1, 1882, 1060, Qt::LeftButton, 0},
                      ClickCase{"NoFirstOnFirstSlide", 0, 20, 1060, Qt::LeftButton, 0},
                      ClickCase{"NoPreviousOnFirstSlide", 0, 70, 1060, Qt::LeftButton, 0},
                      ClickCase{"NoNextOnLastSlide", 2, 1900, 1060, Qt::LeftButton, 0},
                      // The strip takes no right clicks, nor clicks for the
                      // slide behind it.
                      ClickCase{"RightButtonInStrip", 1, 1900, 1060, Qt::RightButton, 0},
                      ClickCase{"MiddleOfStrip", 1, 960, 1043, Qt::LeftButton, 0},
                      // Above the strip, "Mouse Click Control".
                      ClickCase{"LeftAboveStrip", 1, 960, 1042, Qt::LeftButton, kPrevious},
                      ClickCase{"RightAboveStrip", 1, 960, 500, Qt::RightButton, kNext}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(FullScreenWindow, ClickControlFollowsItsSetting)
{
    struct Case
    {
        bool clickControl;
        bool arrows;
        QPoint at;
        Qt::MouseButton button;
        int request;
    };
    const Case cases[] = {
        {false, true, QPoint(960, 500), Qt::LeftButton, 0},
        {false, true, QPoint(960, 500), Qt::RightButton, 0},
        {true, true, QPoint(960, 500), Qt::LeftButton, kPrevious},
        {true, false, QPoint(960, 500), Qt::RightButton, kNext},
        // Without arrows the arrows take no clicks; the strip still belongs
        // to no slide.
        {true, false, QPoint(1900, 1060), Qt::LeftButton, 0},
        {true, false, QPoint(130, 1060), Qt::LeftButton, 0},
    };
    for (const Case& c : cases) {
        TCXPrefValues prefs = WindowPrefs();
        prefs.mouseClickControl = c.clickControl;
        prefs.showArrows = c.arrows;
        Window window(prefs);
        window.AddShort(3);
        ASSERT_TRUE(window.Open());
        // From the middle one of three slides both directions are open, so an expected 0 comes
        // from the settings and not from the end of the show.
        window.Key(Qt::Key_Right);
        window.Click(c.at, c.button);
        EXPECT_EQ(c.request, window.wnd->Request()) << "click control " << c.clickControl << " arrows "
                                                    << c.arrows << " at " << c.at.x() << "," << c.at.y();
        EXPECT_TRUE(window.wnd->isVisible());
    }
}

TEST(FullScreenWindow, CursorHidesOverTheSlideOnly)
{
    Window window(WindowPrefs());
    window.AddShort(1);
    ASSERT_TRUE(window.Open());
    CCX02FullScreenWnd& wnd = *window.wnd;
    EXPECT_TRUE(wnd.CursorHidden());
    EXPECT_EQ(Qt::BlankCursor, wnd.cursor().shape());

    // 1043 is the first row of the strip and 1042 the last row of the slide, so these two moves
    // test the border itself.
    window.Move(QPoint(960, 1043)); // the arrow strip
    EXPECT_FALSE(wnd.CursorHidden());
    EXPECT_NE(Qt::BlankCursor, wnd.cursor().shape());
    window.Move(QPoint(960, 1042));
    EXPECT_TRUE(wnd.CursorHidden());
    // When the pointer leaves the window, for example for the other screen, the cursor must be
    // visible again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&wnd, &leave);
    EXPECT_FALSE(wnd.CursorHidden());

    TCXPrefValues prefs = WindowPrefs();
    prefs.showArrows = false;
    Window plain(prefs);
    plain.AddShort(1);
    ASSERT_TRUE(plain.Open());
    // Without arrows there is nothing to aim at, so the cursor stays hidden even in the rows the
    // strip would take.
    plain.Move(QPoint(960, 1070));
    EXPECT_TRUE(plain.wnd->CursorHidden());
}

// --- What it paints ---

TEST(FullScreenWindow, PaintsBackgroundTextAndArrows)
{
    TCXPrefValues prefs = WindowPrefs();
    // A blank slide has no text, so every white pixel on it belongs to the arrow strip. That makes
    // 400 a usable limit: fewer means arrows alone, more means text as well.
    prefs.blankFirst = true;
    Window window(prefs);
    window.AddShort(2);
    ASSERT_TRUE(window.Open());

    // The blank first slide: background up to the corners, the close cross
    // and the next arrow, no way back.
    QImage shown = window.Paint();
    ASSERT_EQ(QSize(1920, 1080), shown.size());
    for (const QPoint corner : {QPoint(0, 0), QPoint(1919, 0), QPoint(0, 1079), QPoint(1919, 1079)})
        EXPECT_EQ(kNavyRgb, shown.pixel(corner)) << corner.x() << "," << corner.y();
    const int d = 27;
    // The lower edge of the arrows, 10 above the bottom of 1080. Half of d is 13 in whole numbers,
    // so yb - d / 2 is row 1057, the middle of an arrow.
    const int yb = 1070;
    EXPECT_EQ(kWhiteRgb, shown.pixel(4 * d + 11, yb - 1));    // close cross
    EXPECT_EQ(kWhiteRgb, shown.pixel(5 * d + 10, yb));        // close cross
    EXPECT_EQ(kWhiteRgb, shown.pixel(1910 - d, yb - d / 2));  // next arrow
    EXPECT_EQ(kNavyRgb, shown.pixel(d + 10, yb - d / 2));     // no first arrow
    EXPECT_EQ(kNavyRgb, shown.pixel(3 * d + 10, yb - d / 2)); // no previous arrow
    EXPECT_LT(CountPixels(shown, kWhiteRgb), 400);

    // A song slide: text, and the arrows back.
    shown = window.Key(Qt::Key_Right);
    EXPECT_GT(CountPixels(shown, kWhiteRgb), 400);
    EXPECT_EQ(kWhiteRgb, shown.pixel(d + 10, yb - d / 2));
    EXPECT_EQ(kWhiteRgb, shown.pixel(d + 10 + d / 2, yb - d / 2));
    EXPECT_EQ(kWhiteRgb, shown.pixel(3 * d + 10, yb - d / 2));
    EXPECT_EQ(kNavyRgb, shown.pixel(0, 0));

    // The last slide has no next arrow.
    shown = window.Key(Qt::Key_Right);
    EXPECT_EQ(kNavyRgb, shown.pixel(1910 - d, yb - d / 2));
}

TEST(FullScreenWindow, BackgroundPicturePlacement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 100 × 50, red.
    const QString red = dir.filePath(QStringLiteral("red.png"));
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(red));
    // The file exists and has a picture's extension, but its content cannot be decoded. This case
    // and the missing file must both leave the plain background colour and still let the window
    // open.
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
    }
    const QRgb kRed = 0xffff0000;

    struct Case
    {
        const char* name;
        QString path;
        bool stretch;
        bool center;
        QPoint redAt; // (-1, -1): nowhere
        QPoint navyAt;
    };
    // Top-left, the picture covers columns 0 to 99 and rows 0 to 49, so (99, 49) is its last pixel
    // and (100, 50) lies just outside. Centred, it starts at (1920 - 100) / 2 = 910 and (1080 -
    // 50) / 2 = 515, which puts (960, 540) inside.
    const Case cases[] = {
        {"stretched", red, true, true, QPoint(1919, 1079), QPoint(-1, -1)},
        {"centred", red, false, true, QPoint(960, 540), QPoint(0, 0)},
        {"top-left", red, false, false, QPoint(99, 49), QPoint(100, 50)},
        {"broken", broken, true, true, QPoint(-1, -1), QPoint(960, 540)},
        {"missing", dir.filePath(QStringLiteral("none.png")), true, true, QPoint(-1, -1), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        TCXPrefValues prefs = WindowPrefs();
        prefs.blankFirst = true;
        prefs.showArrows = false;
        prefs.backgroundPicture = c.path.toStdWString();
        prefs.backgroundPictureStretch = c.stretch;
        prefs.backgroundPictureCenter = c.center;
        Window window(prefs);
        window.AddShort(1);
        ASSERT_TRUE(window.Open()) << c.name;
        const QImage shown = window.Paint();
        // A negative redAt also means that no picture is expected to load.
        EXPECT_EQ(c.redAt.x() >= 0, window.wnd->HasBackgroundPicture()) << c.name;
        if (c.redAt.x() >= 0) {
            EXPECT_EQ(kRed, shown.pixel(c.redAt)) << c.name;
        } else {
            EXPECT_EQ(0, CountPixels(shown, kRed)) << c.name;
        }
        if (c.navyAt.x() >= 0) {
            EXPECT_EQ(kNavyRgb, shown.pixel(c.navyAt)) << c.name;
        }
    }
}

// --- Transitions and the projector blank ---

struct TransitionCase
{
    const char* name;
    int transition;
    // The part of the new slide shown half-way, in halves of the window.
    bool halfWidth;
    // Both flags together give a quarter of the window, 960 × 540 at the top left. With neither,
    // the new slide covers the whole window, as in the blend.
    bool halfHeight;
};

class TransitionFrame : public ::testing::TestWithParam<TransitionCase>
{
};

TEST_P(TransitionFrame, HalfWayShowsHalfOfTheNewSlide)
{
    const TransitionCase& c = GetParam();
    TCXPrefValues prefs = WindowPrefs();
    prefs.blankFirst = true;
    prefs.showArrows = false;
    prefs.transition = c.transition;
    prefs.transitionTime = 1.0f;
    Window window(prefs);
    window.Add(FullSong("Full"));
    ASSERT_TRUE(window.Open());

    // Sent without painting, so the clock can be moved before the first frame is drawn. Key would
    // paint at the very start of the transition.
    QTest::keyClick(window.wnd.get(), Qt::Key_Right);
    window.now += 500'000'000; // half of the second
    const QImage frame = window.Paint();
    // The expected frame is built pixel by pixel from the window's own two slide images, so the
    // test does not depend on how fonts look on a given system.
    const QImage slide = window.wnd->SlideImage().convertToFormat(QImage::Format_RGB32);
    const QImage previous = window.wnd->PreviousImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(CCX02FullScreenWnd::kRequestTransitionRunning, window.wnd->Request());

    int differInside = 0;
    int differOutside = 0;
    int wrong = 0;
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            const QRgb before = previous.pixel(x, y);
            const QRgb after = slide.pixel(x, y);
            QRgb expected;
            if (c.transition == CCX02FullScreenWnd::kTransitionAlphaBlend) {
                // alpha 127 of 255
                auto mix = [](int a, int b) { return a + (b - a) * 127 / 255; };
                // Blending from navy to white, blue gives 128 + 127 * 127 / 255 = 191 and red
                // gives 127. The check below allows 2 steps per channel for different rounding.
                expected = qRgb(mix(qRed(before), qRed(after)), mix(qGreen(before), qGreen(after)),
                                mix(qBlue(before), qBlue(after)));
                const QRgb got = frame.pixel(x, y);
                if (std::abs(qRed(got) - qRed(expected)) > 2 ||
                    std::abs(qGreen(got) - qGreen(expected)) > 2 ||
                    std::abs(qBlue(got) - qBlue(expected)) > 2)
                    ++wrong;
                // A blend has no edge, so all differing pixels count as inside and the comparison
                // for wipes is skipped.
                differInside += before != after ? 1 : 0;
                continue;
            }
            // A wipe from left to right has reached column 960 at half time: x = 959 already shows
            // the new slide, x = 960 still the old one. A direction that is not halved puts no
            // limit on its coordinate.
            const bool inside = (!c.halfWidth || x < 960) && (!c.halfHeight || y < 540);
            expected = inside ? after : before;
            (inside ? differInside : differOutside) += before != after ? 1 : 0;
            wrong += frame.pixel(x, y) != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(0, wrong);
    // The slides differ on both sides of the edge, so the edge is seen.
    EXPECT_GT(differInside, 1000);
    if (c.transition != CCX02FullScreenWnd::kTransitionAlphaBlend) {
        EXPECT_GT(differOutside, 1000);
    }

    // At the end the new slide is shown whole.
    window.now += 600'000'000;
    // The clock now stands at 1.1 seconds, past the end of the transition, so the frame must equal
    // the new slide exactly.
    EXPECT_EQ(slide, window.Paint());
    EXPECT_EQ(CCX02FullScreenWnd::kRequestNone, window.wnd->Request());
}

INSTANTIATE_TEST_SUITE_P(Cases, TransitionFrame,
                         ::testing::Values(TransitionCase{"AlphaBlend", 1, false, false},
                                           TransitionCase{"WipeDiagonal", 2, true, true},
                                           TransitionCase{"WipeLeftToRight", 3, true, false},
                                           TransitionCase{"WipeTopToBottom", 4, false, true}),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FullScreenWindow, TransitionFramesFollowTheTimer)
{
    TCXPrefValues prefs = WindowPrefs();
    prefs.transition = CCX02FullScreenWnd::kTransitionWipeLeftToRight;
    prefs.transitionTime = 1.0f;
    Window window(prefs);
    window.AddShort(2);
    ASSERT_TRUE(window.Open());
    // Here the frames have to come from the window's own timer and not from Paint, so the window
    // must really be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.wnd.get()));
    QTest::keyClick(window.wnd.get(), Qt::Key_Right);
    // Frames keep coming while the clock stands half-way ...
    window.now += 500'000'000;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.wnd->Request() == CCX02FullScreenWnd::kRequestTransitionRunning; }, 2000));
    // ... and stop once it has passed the end.
    window.now += 600'000'000;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.wnd->Request() == CCX02FullScreenWnd::kRequestNone; }, 2000));
    EXPECT_EQ(1u, window.wnd->Show().Position());
}

TEST(FullScreenWindow, ProjectorShowsTheBackgroundFirstWithoutBlocking)
{
    TCXPrefValues prefs = WindowPrefs();
    prefs.slideProjector = true;
    prefs.slideProjectorDelayMs = 100;
    prefs.showArrows = true;
    Window window(prefs);
    window.Add(SongText("Alpha", 3));
    window.Add(SongText("Beta", 3));
    // Create is called directly, without the paint that Open adds, so the first paint inside the
    // loop is the one that is checked.
    ASSERT_TRUE(window.wnd->Create(0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.wnd.get()));

    // The first round looks at the slide shown on opening, the second at one reached by a key; the
    // blank must come before both.
    for (int slide = 0; slide < 2; ++slide) {
        if (slide == 1)
            QTest::keyClick(window.wnd.get(), Qt::Key_Right);
        // The projector's blank: the background alone, no arrows either.
        QImage shown = window.Paint();
        EXPECT_TRUE(window.wnd->ProjectorBlankPending()) << "slide " << slide;
        EXPECT_EQ(1920 * 1080, CountPixels(shown, kNavyRgb)) << "slide " << slide;

        // The event loop runs on while the blank lasts.
        bool otherWorkDone = false;
        // This timer is due long before the blank of 100 ms is over, but it fires only if the
        // event loop runs. A paint that slept through the delay would leave the flag false.
        QTimer::singleShot(5, [&] { otherWorkDone = true; });
        // The test's clock stands still here, so the end of the blank must come from a timer in
        // real time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.wnd->ProjectorBlankPending(); }, 3000));
        EXPECT_TRUE(otherWorkDone);
        shown = window.Paint();
        EXPECT_GT(CountPixels(shown, kWhiteRgb), 400) << "slide " << slide;
    }
    EXPECT_EQ(1u, window.wnd->Show().Position());
}

TEST(FullScreenWindow, OpensOnlyOnce)
{
    Window window(WindowPrefs());
    window.AddShort(1);
    ASSERT_TRUE(window.Open());
    // A window that is already open refuses a second Create by returning false.
    EXPECT_FALSE(window.wnd->Create(0));
}
