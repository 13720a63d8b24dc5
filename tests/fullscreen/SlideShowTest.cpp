// The slide list and the walk through it, on the recording surface: blank
// slides by the three settings, starting at a songbook entry, going back by
// replaying, the first slide and the end of the show.

#include <gtest/gtest.h>

#include "SlideTestSupport.h"
#include "fullscreen/SlideShow.h"

using namespace SlideTest;

namespace {

// "B" for a blank slide, "S<n>" for song n's slide, "C<n>" for a slide that
// continues it.
std::string Pattern(const TSlideShow& show)
{
    std::string pattern;
    for (const TSlide& slide : show.Slides()) {
        if (!pattern.empty())
            pattern += ' ';
        if (!slide.song) {
            pattern += 'B';
            continue;
        }
        const auto& songs = show.Renderer().Songs();
        std::size_t index = 0;
        while (index < songs.size() && songs[index].get() != slide.song)
            ++index;
        pattern += (slide.continuation ? "C" : "S") + std::to_string(index);
    }
    return pattern;
}

struct BlankCase
{
    const char* name;
    bool first;
    bool between;
    bool last;
    int songs;
    const char* slides;
};

class BlankSlides : public ::testing::TestWithParam<BlankCase>
{
};

class Show
{
public:
    explicit Show(TCXPrefValues prefs) : mPrefs(std::move(prefs)), mShow(mPrefs), mSurface(Screen1080()) {}

    void Add(int lines)
    {
        const std::string title = "Song " + std::to_string(mShow.Renderer().Songs().size());
        mShow.AddSong(mFolder.Song(title + ".cho", SongText(title, lines), mPrefs));
    }
    void Complete() { mShow.Complete(1920, 1080); }

    // Moves and draws the slide arrived at; the drawn title or first line.
    std::string Go(TSlideShow::TMove move)
    {
        if (!mShow.Move(move, mSurface))
            return "(stayed)";
        return Draw();
    }
    std::string Draw()
    {
        mSurface.ClearLog();
        mShow.Render(mSurface, true);
        const std::vector<std::string> texts = Texts(mSurface);
        if (texts.empty())
            return "(blank)";
        const std::string& first = texts.front();
        return first.substr(first.find(' ', first.find(' ') + 1) + 1);
    }

    TSlideShow& Slides() { return mShow; }
    TRecordingSurface& Surface() { return mSurface; }

private:
    TCXPrefValues mPrefs;
    TSongFolder mFolder;
    TSlideShow mShow;
    TRecordingSurface mSurface;
};

TCXPrefValues Blanks(bool first, bool between, bool last)
{
    TCXPrefValues prefs = SlidePrefs();
    prefs.blankFirst = first;
    prefs.blankBetweenSongs = between;
    prefs.blankLast = last;
    return prefs;
}

} // namespace

TEST_P(BlankSlides, FollowTheSettings)
{
    const BlankCase& c = GetParam();
    Show show(Blanks(c.first, c.between, c.last));
    for (int i = 0; i < c.songs; ++i)
        show.Add(1);
    show.Complete();
    EXPECT_EQ(c.slides, Pattern(show.Slides()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlankSlides,
                         ::testing::Values(BlankCase{"None", false, false, false, 3, "S0 S1 S2"},
                                           BlankCase{"First", true, false, false, 2, "B S0 S1"},
                                           BlankCase{"Between", false, true, false, 3, "S0 B S1 B S2"},
                                           BlankCase{"Last", false, false, true, 2, "S0 S1 B"},
                                           BlankCase{"All", true, true, true, 2, "B S0 B S1 B"},
                                           BlankCase{"AllOneSong", true, true, true, 1, "B S0 B"},
                                           // An empty show still has a slide to show.
                                           BlankCase{"EmptyNoBlanks", false, false, false, 0, "B"},
                                           BlankCase{"EmptyAll", true, true, true, 0, "B B"}),
                         [](const ::testing::TestParamInfo<BlankCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SlideShow, WalksForwardAndRecordsContinuationSlides)
{
    Show show(Blanks(true, true, true));
    show.Add(45);
    show.Add(1);
    show.Complete();

    EXPECT_EQ("(blank)", show.Go(TSlideShow::kMoveFirst));
    EXPECT_EQ("Song 0", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("B S0 C0 B S1 B", Pattern(show.Slides()));
    EXPECT_EQ("Line 39", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("(blank)", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("Song 1", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("(blank)", show.Go(TSlideShow::kMoveNext));
    EXPECT_TRUE(show.Slides().OnLast());
    // Past the end: the last slide stays.
    EXPECT_EQ("(stayed)", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ(5u, show.Slides().Position());
    // Walking again meets the continuation slide already recorded.
    EXPECT_EQ("(blank)", show.Go(TSlideShow::kMoveFirst));
    EXPECT_EQ("Song 0", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("B S0 C0 B S1 B", Pattern(show.Slides()));
}

TEST(SlideShow, PreviousReplaysTheSlidesBefore)
{
    Show show(Blanks(false, false, false));
    show.Add(1);
    show.Add(45);
    show.Add(1);
    show.Complete();
    show.Go(TSlideShow::kMoveFirst);
    show.Go(TSlideShow::kMoveNext);
    show.Go(TSlideShow::kMoveNext); // the continuation of song 1
    ASSERT_EQ("S0 S1 C1 S2", Pattern(show.Slides()));
    ASSERT_EQ(2u, show.Slides().Position());

    // Back from the continuation: song 1's first slide, laid out afresh
    // after song 0 was replayed unseen.
    show.Surface().ClearLog();
    ASSERT_TRUE(show.Slides().Move(TSlideShow::kMovePrevious, show.Surface()));
    EXPECT_TRUE(show.Surface().Log("text").empty());
    EXPECT_EQ(1u, show.Slides().Position());
    EXPECT_EQ("Song 1", show.Draw());
    // And on from there as before.
    EXPECT_EQ("Line 39", show.Go(TSlideShow::kMoveNext));
    EXPECT_EQ("Song 2", show.Go(TSlideShow::kMoveNext));

    // Back from the second slide (and from the first) is the first slide.
    show.Go(TSlideShow::kMoveFirst);
    show.Go(TSlideShow::kMoveNext);
    EXPECT_EQ("Song 0", show.Go(TSlideShow::kMovePrevious));
    EXPECT_EQ("Song 0", show.Go(TSlideShow::kMovePrevious));
    EXPECT_EQ(0u, show.Slides().Position());
}

TEST(SlideShow, HomeStartsAgainAtTheFirstSong)
{
    Show show(Blanks(false, false, false));
    show.Add(1);
    show.Add(1);
    show.Complete();
    show.Go(TSlideShow::kMoveFirst);
    show.Go(TSlideShow::kMoveNext);
    EXPECT_EQ("Song 0", show.Go(TSlideShow::kMoveFirst));
    EXPECT_EQ("Song 1", show.Go(TSlideShow::kMoveNext));
}

struct StartCase
{
    const char* name;
    bool first;
    bool between;
    int entry;
    // The slide the show opens at, once moved on from where it was put.
    std::size_t position;
    const char* shows;
};

class StartFromEntry : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(StartFromEntry, OpensAtTheSongsFirstSlide)
{
    const StartCase& c = GetParam();
    Show show(Blanks(c.first, c.between, true));
    show.Add(45); // takes two slides
    show.Add(1);
    show.Add(1);
    show.Complete();

    const bool placed = show.Slides().SeekBeforeSong(c.entry, show.Surface());
    std::string shown;
    if (placed) {
        shown = show.Go(TSlideShow::kMoveNext);
    } else {
        shown = show.Draw();
    }
    EXPECT_EQ(c.position, show.Slides().Position());
    EXPECT_EQ(c.shows, shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFromEntry,
                         ::testing::Values(StartCase{"SecondSongNoBlanks", false, false, 1, 2, "Song 1"},
                                           StartCase{"ThirdSongNoBlanks", false, false, 2, 3, "Song 2"},
                                           StartCase{"SecondSongAllBlanks", true, true, 1, 4, "Song 1"},
                                           StartCase{"ThirdSongAllBlanks", true, true, 2, 6, "Song 2"},
                                           StartCase{"BlankFirstOnly", true, false, 1, 3, "Song 1"},
                                           // Nothing selected, or an entry past the end: the start.
                                           StartCase{"NoSelection", true, true, -1, 0, "(blank)"},
                                           StartCase{"PastTheEnd", false, false, 9, 0, "Song 0"}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });
