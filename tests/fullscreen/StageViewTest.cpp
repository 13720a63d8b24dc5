// The stage view beside the audience's slides, with the two screens of this
// test program (a 1280 × 800 desk screen and a 1920 × 1080 projector to its
// right, set up by FullScreenWndTest.cpp before the application starts): the
// windows on their monitors, one press moving both, the audience's words
// without chords, the blank key, the page-turner keys and the stage's line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include "SlideTestSupport.h"
#include "fullscreen/FullScreenWnd.h"
#include "fullscreen/StageWnd.h"

using namespace SlideTest;

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr QRgb kNavyRgb = 0xff000080;

TCXPrefValues StagePrefs()
{
    TCXPrefValues prefs = SlidePrefs(1);
    prefs.originX = 1280; // the audience on the projector
    prefs.originY = 0;
    prefs.stageView = true;
    prefs.stageOriginX = 0; // the musicians on the desk screen
    prefs.stageOriginY = 0;
    prefs.audienceChords = true;
    prefs.colorBackground = kNavy;
    prefs.colorForeground = RGB(255, 255, 255);
    for (COLORREF& color : prefs.fsColors)
        color = RGB(255, 255, 255);
    prefs.showArrows = false;
    prefs.mouseClickControl = true;
    prefs.autoFit = false;
    return prefs;
}

// Lines with a chord over each.
std::string ChordSong(const std::string& title, int lines, const std::string& extra = "")
{
    std::string text = "{title: " + title + "}\n" + extra;
    for (int i = 0; i < lines; ++i)
        text += "[G]Amazing [D]grace how [Em]sweet the [C]sound " + std::to_string(i) + "\n";
    return text;
}

class Show
{
public:
    explicit Show(const TCXPrefValues& prefs) : mPrefs(prefs)
    {
        wnd = std::make_unique<CCX02FullScreenWnd>(prefs);
        wnd->SetClock([this] { return now; });
        wnd->SetScreenSaverBus(QDBusConnection(QStringLiteral("cx-no-bus")));
    }
    void Add(const std::string& text)
    {
        wnd->AddSong(mFolder.Song("song" + std::to_string(mCount++) + ".cho", text, mPrefs));
    }
    bool Open()
    {
        if (!wnd->Create(0))
            return false;
        Paint();
        return true;
    }
    QImage Paint() { return wnd->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Key(int key, bool autoRepeat = false, QWidget* target = nullptr)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target ? target : wnd.get(), &press);
        Paint();
    }
    // Where both stand: audience song and slide, stage song and slide.
    std::string Place()
    {
        const auto [song, slide] = wnd->AudiencePlace();
        CCX02StageWnd* stage = wnd->Stage();
        return std::to_string(song) + "." + std::to_string(slide) + " / " +
               (stage ? std::to_string(stage->CurrentSong()) + "." + std::to_string(stage->CurrentSlide())
                      : std::string("none"));
    }

    std::unique_ptr<CCX02FullScreenWnd> wnd;
    std::int64_t now = 1'000'000'000;

private:
    TCXPrefValues mPrefs;
    TSongFolder mFolder;
    int mCount = 0;
};

int Ink(const QImage& image, QRgb background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != background ? 1 : 0;
    return count;
}

} // namespace

TEST(StageView, OpensOnTheStageMonitorBesideTheAudience)
{
    const struct
    {
        const char* name;
        bool on;
        int stageX;
        bool opens;
    } cases[] = {
        {"on, desk", true, 0, true},
        {"off", false, 0, false},
        {"on, but the audience's own monitor", true, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCXPrefValues prefs = StagePrefs();
        prefs.stageView = c.on;
        prefs.stageOriginX = c.stageX;
        Show show(prefs);
        show.Add(ChordSong("Alpha", 3));
        ASSERT_TRUE(show.Open());
        EXPECT_EQ(QRect(1280, 0, 1920, 1080), show.wnd->geometry());
        ASSERT_EQ(c.opens, show.wnd->Stage() != nullptr);
        if (!c.opens)
            continue;
        CCX02StageWnd& stage = *show.wnd->Stage();
        EXPECT_TRUE(stage.isVisible());
        EXPECT_EQ(QRect(0, 0, 1280, 800), stage.geometry());
        EXPECT_EQ(QStringLiteral("Desk"), stage.screen()->name());
        EXPECT_EQ(QSize(1280, 480), stage.CurrentPicture().size());
        EXPECT_EQ("0.0 / 0.0", show.Place());
        // Closing the audience side closes the stage too.
        show.wnd->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !show.wnd->Stage(); }, 1000));
    }
}

TEST(StageView, OnePressMovesBothAndEachSideShowsAllItsSlides)
{
    TCXPrefValues prefs = StagePrefs();
    prefs.blankBetweenSongs = true;
    Show show(prefs);
    // Fits the projector, but not the stage's smaller slide.
    show.Add(ChordSong("Alpha", 12));
    show.Add(ChordSong("Beta", 2));
    ASSERT_TRUE(show.Open());
    CCX02StageWnd& stage = *show.wnd->Stage();
    ASSERT_EQ(2, stage.SlideCount(0));
    ASSERT_EQ(1, stage.SlideCount(1));

    EXPECT_EQ("0.0 / 0.0", show.Place());
    EXPECT_EQ(QStringLiteral("song 1 of 2, slide 1 of 2"), stage.PlaceText());
    // The stage turns its page; the audience's one slide stays.
    show.Key(Qt::Key_PageDown);
    EXPECT_EQ("0.0 / 0.1", show.Place());
    EXPECT_EQ(QStringLiteral("song 1 of 2, slide 2 of 2"), stage.PlaceText());
    EXPECT_EQ(QStringLiteral("Next: Beta"), stage.NextText());
    // The blank between the songs: the stage looks ahead to the next one.
    show.Key(Qt::Key_PageDown);
    EXPECT_EQ("-1.0 / -1.0", show.Place());
    EXPECT_FALSE(stage.NextPicture().isNull());
    show.Key(Qt::Key_Right);
    EXPECT_EQ("1.0 / 1.0", show.Place());
    // Back through the blank to the last page of the first song.
    show.Key(Qt::Key_Left);
    show.Key(Qt::Key_Left);
    EXPECT_EQ("0.0 / 0.1", show.Place());
    // Keys and clicks on the stage move both as well.
    show.Key(Qt::Key_Up, false, &stage);
    EXPECT_EQ("0.0 / 0.0", show.Place());
    QTest::mouseClick(&stage, Qt::RightButton);
    show.Paint();
    EXPECT_EQ("0.0 / 0.1", show.Place());
    show.Key(Qt::Key_Home);
    EXPECT_EQ("0.0 / 0.0", show.Place());
}

TEST(StageView, AudienceCanSingFromTheWordsWhileTheStageHasTheChords)
{
    // What each side shows of a song, with and without the audience's chords.
    auto shown = [](const std::string& text, bool audienceChords) {
        TCXPrefValues prefs = StagePrefs();
        prefs.audienceChords = audienceChords;
        Show show(prefs);
        show.Add(text);
        EXPECT_TRUE(show.Open());
        return std::make_pair(show.wnd->SlideImage().convertToFormat(QImage::Format_RGB32),
                              show.wnd->Stage()->CurrentPicture().convertToFormat(QImage::Format_RGB32));
    };
    std::string words = "{title: Alpha}\n";
    for (int i = 0; i < 4; ++i)
        words += "Amazing grace how sweet the sound " + std::to_string(i) + "\n";
    const auto [wordsAudience, wordsStage] = shown(words, true);
    const auto [lyricsAudience, lyricsStage] = shown(ChordSong("Alpha", 4), false);
    const auto [chordsAudience, chordsStage] = shown(ChordSong("Alpha", 4), true);
    // The audience sees the words alone, as if the song had no chords; the
    // stage keeps them either way.
    EXPECT_EQ(wordsAudience, lyricsAudience);
    EXPECT_NE(wordsAudience, chordsAudience);
    EXPECT_EQ(chordsStage, lyricsStage);
    EXPECT_NE(wordsStage, lyricsStage);

    // The stage shows chords even where the entry's "Print Chords" is off.
    TCXPrefValues prefs = StagePrefs();
    Show entry(prefs);
    TSongFolder folder;
    TSongFile song = folder.Song("w.cho", ChordSong("Alpha", 4), prefs);
    song.SetPrintChords(false);
    entry.wnd->AddSong(song);
    ASSERT_TRUE(entry.Open());
    EXPECT_EQ(wordsAudience, entry.wnd->SlideImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(chordsStage, entry.wnd->Stage()->CurrentPicture().convertToFormat(QImage::Format_RGB32));
}

TEST(StageView, BlankKeyDarkensTheAudienceOnly)
{
    Show show(StagePrefs());
    show.Add(ChordSong("Alpha", 4));
    show.Add(ChordSong("Beta", 4));
    ASSERT_TRUE(show.Open());
    CCX02StageWnd& stage = *show.wnd->Stage();
    EXPECT_LT(Ink(show.Paint(), kNavyRgb), 1920 * 1080);

    show.Key(Qt::Key_B);
    EXPECT_TRUE(show.wnd->Blanked());
    EXPECT_EQ(0, Ink(show.Paint(), kNavyRgb));
    EXPECT_TRUE(stage.AudienceBlanked());
    EXPECT_GT(Ink(stage.CurrentPicture().convertToFormat(QImage::Format_RGB32), kNavyRgb), 1000);
    // The show goes on behind the blank.
    show.Key(Qt::Key_Right);
    EXPECT_EQ("1.0 / 1.0", show.Place());
    EXPECT_EQ(0, Ink(show.Paint(), kNavyRgb));
    show.Key(Qt::Key_B);
    EXPECT_FALSE(show.wnd->Blanked());
    EXPECT_FALSE(stage.AudienceBlanked());
    EXPECT_GT(Ink(show.Paint(), kNavyRgb), 1000);
}

TEST(StageView, HeaderShowsCapoClockAndNextSong)
{
    Show show(StagePrefs());
    show.Add(ChordSong("Alpha", 2, "{key: G}\n{capo: 3}\n"));
    show.Add(ChordSong("Beta", 2, "{key: D}\n"));
    ASSERT_TRUE(show.Open());
    CCX02StageWnd& stage = *show.wnd->Stage();
    stage.SetTimeSource([] { return QTime(21, 5, 30); });
    EXPECT_EQ(QStringLiteral("21:05"), stage.ClockText());
    EXPECT_EQ(QStringLiteral("Capo 3"), stage.CapoText());
    EXPECT_EQ(QStringLiteral("Next: Beta, key D"), stage.NextText());
    EXPECT_TRUE(stage.NextPicture().isNull());
    show.Key(Qt::Key_Right);
    EXPECT_EQ(QString(), stage.CapoText());
    EXPECT_EQ(QStringLiteral("End of the songbook"), stage.NextText());
}

// --- Page turners, on the audience window alone ---

TEST(PageTurnerKeys, AreTheUsersAndAHeldKeyTurnsOnce)
{
    TCXPrefValues prefs = StagePrefs();
    prefs.stageView = false;
    prefs.keysNext = L"F8; Ctrl+J";
    prefs.keysPrevious = L"F7";
    Show show(prefs);
    for (int i = 0; i < 4; ++i)
        show.Add(SongText("Song " + std::to_string(i), 1));
    ASSERT_TRUE(show.Open());
    const TSlideShow& slides = show.wnd->Show();

    show.Key(Qt::Key_Right); // no longer a navigation key
    EXPECT_EQ(0u, slides.Position());
    show.Key(Qt::Key_F8);
    EXPECT_EQ(1u, slides.Position());
    QTest::keyClick(show.wnd.get(), Qt::Key_J, Qt::ControlModifier);
    show.Paint();
    EXPECT_EQ(2u, slides.Position());
    show.Key(Qt::Key_F7);
    EXPECT_EQ(1u, slides.Position());
    // A pedal held down: the first press turns, its repeats do not.
    show.Key(Qt::Key_F8);
    for (int i = 0; i < 5; ++i)
        show.Key(Qt::Key_F8, true);
    EXPECT_EQ(2u, slides.Position());
}

TEST(PageTurnerKeys, UnreadableKeysFallBackToTheDefaults)
{
    EXPECT_EQ(6, TNavigationKeys::Parse(L"", TNavigationKeys::kDefaultNext).size());
    EXPECT_EQ(4, TNavigationKeys::Parse(L";;nonsense key;", TNavigationKeys::kDefaultPrevious).size());
    EXPECT_EQ(1, TNavigationKeys::Parse(L"nonsense key; PgDown", TNavigationKeys::kDefaultNext).size());
}

TEST(PageTurnerKeys, PressDuringATransitionFinishesItAndMovesOn)
{
    TCXPrefValues prefs = StagePrefs();
    prefs.stageView = false;
    prefs.transition = CCX02FullScreenWnd::kTransitionWipeLeftToRight;
    prefs.transitionTime = 1.0f;
    Show show(prefs);
    for (int i = 0; i < 6; ++i)
        show.Add(SongText("Song " + std::to_string(i), 3));
    ASSERT_TRUE(show.Open());
    show.Key(Qt::Key_PageDown);
    show.now += 300'000'000;
    show.Paint();
    EXPECT_EQ(CCX02FullScreenWnd::kRequestTransitionRunning, show.wnd->Request());
    const QImage second = show.wnd->SlideImage().copy();
    // The second press comes while the first slide is still wiping in.
    show.Key(Qt::Key_PageDown);
    EXPECT_EQ(2u, show.wnd->Show().Position());
    EXPECT_EQ(second, show.wnd->PreviousImage());
    // Two presses before anything was shown still make two slides.
    QTest::keyClick(show.wnd.get(), Qt::Key_PageDown);
    QTest::keyClick(show.wnd.get(), Qt::Key_PageDown);
    show.Paint();
    EXPECT_EQ(4u, show.wnd->Show().Position());
}
