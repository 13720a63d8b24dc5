// The slide renderer on the recording surface: the slide's text area, tab
// steps, songs cut and continued on the next slide (in one column and in
// two), breaks, the chorus and tab state of a cut, the slide fonts and the
// footer's page numbers.

#include <gtest/gtest.h>

#include "SlideTestSupport.h"
#include "fullscreen/SlideShow.h"
#include "fullscreen/SongPrinterFullScreen.h"

using namespace SlideTest;

namespace {

// Lays out slide after slide of the songs, each on a fresh log.
class SlideRun
{
public:
    explicit SlideRun(const TCXPrefValues& prefs) : mPrefs(prefs), mShow(prefs), mSurface(Screen1080()) {}

    void Add(const std::string& name, const std::string& text)
    {
        mShow.AddSong(mFolder.Song(name, text, mPrefs));
    }
    void Complete() { mShow.Complete(1920, 1080); }

    // Draws the slide the show moves to; its texts.
    std::vector<std::string> Next(bool first = false)
    {
        mSurface.ClearLog();
        mShow.Move(first ? TSlideShow::kMoveFirst : TSlideShow::kMoveNext, mSurface);
        mSurface.ClearLog();
        mShow.Render(mSurface, true);
        return Texts(mSurface);
    }

    TSlideShow& Show() { return mShow; }
    TRecordingSurface& Surface() { return mSurface; }

private:
    TCXPrefValues mPrefs;
    TSongFolder mFolder;
    TSlideShow mShow;
    TRecordingSurface mSurface;
};

} // namespace

TEST(SlideRenderer, TextAreaFollowsThePercentagesOfTheScreen)
{
    SlideRun run(SlidePrefs());
    run.Add("a.cho", SongText("Alpha", 1));
    run.Complete();
    const std::vector<std::string> texts = run.Next(true);

    // 10 % of 1920 on each side and 5 % of 1080 above and below.
    const RECT& cell = run.Show().Renderer().Cell();
    EXPECT_EQ(192, cell.left);
    EXPECT_EQ(54, cell.top);
    EXPECT_EQ(1536, cell.right - cell.left);
    EXPECT_EQ(972, cell.bottom - cell.top);
    // The lyric starts at the left margin below a title line of 48.
    EXPECT_EQ("192 121 Line 1", Find(texts, "Line 1"));
}

TEST(SlideRenderer, TabStepIsAPercentageOfTheSlideWidth)
{
    SlideRun run(SlidePrefs());
    run.Add("a.cho", "{title: Tabs}\na\tb\n");
    run.Complete();
    const std::vector<std::string> texts = run.Next(true);

    // 5 % of 1920 = 96 after the 24 units of "a".
    EXPECT_EQ("192 121 a", Find(texts, " a"));
    EXPECT_EQ("312 121 b", Find(texts, " b"));
    // Without a surface the step is ten units per percent.
    EXPECT_EQ(50, run.Show().Renderer().TabWidth());
}

TEST(SlideRenderer, LongSongContinuesOnTheNextSlide)
{
    SlideRun run(SlidePrefs());
    run.Add("long.cho", SongText("Long", 45));
    run.Add("next.cho", SongText("Next", 1));
    run.Complete();

    // 38 lines fit below the title: 102 + 38 × 24 = 1014, a 39th would end
    // at 1038, past the cell's foot at 1026.
    std::vector<std::string> texts = run.Next(true);
    EXPECT_EQ("192 1009 Line 38", Find(texts, "Line 38"));
    EXPECT_EQ("", Find(texts, "Line 39"));
    EXPECT_TRUE(run.Show().Renderer().SongSuspended());
    ASSERT_EQ(3u, run.Show().Slides().size());
    EXPECT_EQ(1, run.Show().Slides()[1].continuation);
    EXPECT_EQ(run.Show().Slides()[0].song, run.Show().Slides()[1].song);

    // One cell per slide: the rest starts at the top, without a heading.
    texts = run.Next();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("192 73 Line 39", texts.front());
    EXPECT_EQ("192 217 Line 45", Find(texts, "Line 45"));
    EXPECT_TRUE(run.Show().Renderer().SongEnded());

    texts = run.Next();
    EXPECT_NE("", Find(texts, "Next"));
    EXPECT_EQ(3u, run.Show().Slides().size());
}

TEST(SlideRenderer, TwoColumnsFillBeforeTheSongIsCut)
{
    SlideRun run(SlidePrefs(2));
    run.Add("long.cho", SongText("Long", 90));
    run.Complete();

    std::vector<std::string> texts = run.Next(true);
    // Left column: 38 lines; the right one keeps a title line free at its
    // top (the repeated heading) and takes 38 more.
    EXPECT_EQ("192 1009 Line 38", Find(texts, "Line 38"));
    EXPECT_EQ("996 121 Line 39", Find(texts, "Line 39"));
    EXPECT_EQ("996 1009 Line 76", Find(texts, "Line 76"));
    EXPECT_EQ("", Find(texts, "Line 77"));
    EXPECT_TRUE(run.Show().Renderer().SongSuspended());

    // The continued song keeps a title line free in the first column too.
    texts = run.Next();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("192 121 Line 77", texts.front());
}

TEST(SlideRenderer, ColumnBreakMovesToTheNextColumnInEveryLayout)
{
    // A printer page of one cell ignores a column break; a slide moves on.
    SlideRun run(SlidePrefs(1));
    run.Add("break.cho", "{title: Break}\nBefore\n{colb}\nAfter\n");
    run.Complete();
    std::vector<std::string> texts = run.Next(true);
    EXPECT_NE("", Find(texts, "Before"));
    EXPECT_EQ("", Find(texts, "After"));
    texts = run.Next();
    EXPECT_EQ("192 73 After", Find(texts, "After"));
}

TEST(SlideRenderer, CutKeepsTheChorusAndTabState)
{
    TCXPrefValues prefs = SlidePrefs();
    prefs.markChorus = kMarkLine;
    SlideRun run(prefs);
    std::string text = "{title: Marks}\n{soc}\n";
    for (int i = 1; i <= 45; ++i)
        text += "Chorus " + std::to_string(i) + "\n";
    text += "{eoc}\n{sot}\n";
    for (int i = 1; i <= 45; ++i)
        text += "Tab " + std::to_string(i) + "\n";
    text += "{eot}\n";
    run.Add("marks.cho", text);
    run.Complete();

    run.Next(true);
    // The chorus goes on at the top of the next slide, marked there too.
    run.Next();
    const std::vector<TRecordedText>& drawn = run.Surface().Texts();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(0u, drawn.front().text.rfind(L"Chorus ", 0));
    EXPECT_NE(L"Chorus 1", drawn.front().text);
    EXPECT_FALSE(run.Surface().Log("line").empty());

    // Later the tab block is cut; its rest is still set in the tab font.
    while (run.Show().Renderer().SongSuspended()) {
        run.Next();
        const std::vector<TRecordedText>& slide = run.Surface().Texts();
        if (!slide.empty() && slide.front().text.rfind(L"Tab", 0) == 0 && slide.front().text != L"Tab 1") {
            EXPECT_EQ(L"Courier New", slide.front().face);
            return;
        }
    }
    ADD_FAILURE() << "the tab block was never cut";
}

TEST(SlideRenderer, UsesTheSlideFontsAndColoursAndNoSongNumbers)
{
    TCXPrefValues prefs = SlidePrefs();
    prefs.autoNumberSongs = true;
    SlideRun run(prefs);
    run.Add("a.cho", "{title: Alpha}\n{c: Note}\nLine\n");
    run.Complete();
    run.Next(true);

    std::vector<TRecordedText> drawn = run.Surface().Texts();
    ASSERT_EQ(3u, drawn.size());
    EXPECT_EQ(L"Alpha", drawn[0].text); // not "1. Alpha"
    EXPECT_EQ(L"Arial", drawn[0].face);
    EXPECT_EQ(-32, drawn[0].height);
    EXPECT_EQ(prefs.fsColors[kFontTitle], drawn[0].color);
    EXPECT_EQ(-24, drawn[1].height);
    EXPECT_EQ(prefs.fsColors[kFontComment], drawn[1].color);
    EXPECT_EQ(L"Times New Roman", drawn[2].face);
    EXPECT_EQ(prefs.fsColors[kFontNormal], drawn[2].color);
}

TEST(SlideRenderer, FooterPageNumbersCountWithinEachSlide)
{
    TCXPrefValues prefs = SlidePrefs(2);
    prefs.fsFooter = L"%lSlide %p";
    prefs.footer = L"%lPrinter footer";
    SlideRun run(prefs);
    run.Add("long.cho", SongText("Long", 100));
    run.Complete();

    for (int slide = 0; slide < 2; ++slide) {
        const std::vector<std::string> texts = run.Next(slide == 0);
        int footers = 0;
        for (const std::string& text : texts)
            footers += text.find("Slide") != std::string::npos ? 1 : 0;
        // One footer per slide, numbered 1 also on the continuation.
        EXPECT_EQ(1, footers) << "slide " << slide;
        EXPECT_NE("", Find(texts, "Slide 1")) << "slide " << slide;
        EXPECT_EQ("", Find(texts, "Printer footer"));
    }
}

TEST(SlideRenderer, UnreadableSongGivesAnEmptySlideAndTheShowGoesOn)
{
    TCXPrefValues prefs = SlidePrefs();
    SlideRun run(prefs);
    run.Add("a.cho", SongText("Alpha", 1));
    run.Show().AddSong(TSongFile(TPath(L"/nonexistent/cx-missing.cho"), prefs));
    run.Add("c.cho", SongText("Gamma", 1));
    run.Complete();

    EXPECT_NE("", Find(run.Next(true), "Alpha"));
    EXPECT_TRUE(run.Next().empty());
    EXPECT_NE("", Find(run.Next(), "Gamma"));
    EXPECT_EQ(3u, run.Show().Slides().size());
}
