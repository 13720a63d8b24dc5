// Chord and lyric lines on the recording surface. Every expected position is
// added up by hand from the fixed metrics (RenderTestSupport.h): lyrics 10
// units a character with ascent 8 and line height 10, chords 8 units with
// ascent 6 and line height 8, a minimum chord gap of 4 units (4 points at 72
// dots per inch), a spacer of three blanks (30 units in the lyric font).
// The cell starts at (72, 72); the wide cell ends at x 540, the narrow one
// (right margin 5 inches) at 252, 18 lyric characters.

#include <functional>

#include <gtest/gtest.h>

#include "tests/render/RenderTestSupport.h"

using namespace RenderTest;

namespace {

struct TLineCase
{
    const char* name;
    std::function<void(TCXPrefValues&)> settings;
    std::vector<std::wstring> lines;
    std::vector<std::string> drawn; // "x baseline text"
};

void Narrow(TCXPrefValues& prefs)
{
    prefs.marginRightInches = 5.0f;
}

const TLineCase kLineCases[] = {
    // Chords narrower than their syllables: no spacers; C stands over "llo"
    // (x 72 + 20), G over "world" (72 + 60). The chord row's baseline is
    // 72 + 8 - 8 + 6; the lyric row follows at 80 + 10 - 10 + 8.
    {"NarrowChords", nullptr, {L"He[C]llo [G]world"}, {"92 78 C", "132 78 G", "72 88 Hello world"}},
    // "Cmaj7" (40 + gap 4) is wider than "der" (30): one spacer after the
    // syllable, its middle blank a hyphen because the word goes on.
    {"SplitWordGetsHyphen",
     nullptr,
     {L"Won[Cmaj7]der[G]ful"},
     {"102 78 Cmaj7", "162 78 G", "72 88 Wonder - ful"}},
    {"HyphensOff",
     [](TCXPrefValues& p) { p.hyphens = false; },
     {L"Won[Cmaj7]der[G]ful"},
     {"102 78 Cmaj7", "162 78 G", "72 88 Wonder   ful"}},
    // The syllable "lo " ends in a blank: blanks only.
    {"SyllableEndingInBlank",
     nullptr,
     {L"Hel[Cmaj7]lo [G]world"},
     {"102 78 Cmaj7", "162 78 G", "72 88 Hello    world"}},
    // A syllable ending in a digit is not a split word either; "9" (10) needs
    // two spacers to pass 44.
    {"SyllableEndingInDigit",
     nullptr,
     {L"No 9[Cmaj7]9[G]ine"},
     {"112 78 Cmaj7", "182 78 G", "72 88 No 99      ine"}},
    // All chords at the very start: the chord row is laid out alone, then
    // the lyrics as a plain line.
    {"ChordAtLineStart", nullptr, {L"[C]Hello"}, {"72 78 C", "72 88 Hello"}},
    // Chords alone get one blank each plus spacers: C at 0, G at 8 + 24,
    // Am at 32 + 8 + 24 (chord font: 8 a blank, 24 a spacer). The next line
    // flushes the row, which takes no lyric height.
    {"ChordsAloneWrapOn",
     nullptr,
     {L"[C][G][Am]", L"Next"},
     {"72 78 C", "104 78 G", "136 78 Am", "72 88 Next"}},
    // Without the blanks each chord only gets the spacer.
    {"ChordsAloneWrapOff",
     [](TCXPrefValues& p) { p.wrapChordsAlone = false; },
     {L"[C][G][Am]", L"Next"},
     {"72 78 C", "96 78 G", "120 78 Am", "72 88 Next"}},
    // In a cell of 72 units the thirteen blanks under five chords wrap after
    // nine (72 units): F and the second C continue on a row of their own.
    {"ChordsAloneWrapAcrossRows",
     [](TCXPrefValues& p) {
         p.marginRightInches = 6.5f;
         p.wrapRightJustify = false;
     },
     {L"[C][G][Am][F][C]", L"Next"},
     {"72 78 C", "104 78 G", "136 78 Am", "96 86 F", "128 86 C", "72 96 Next"}},
    // 27 characters in 18: the chord line breaks after "twinkle"; the rest
    // keeps the blank at the break and is right-justified (252 - 120), its
    // chords moving with it.
    {"ChordLineWrapsRightJustified",
     Narrow,
     {L"[C]Twinkle twinkle [G]little [D]star"},
     {"72 78 C", "72 88 Twinkle twinkle", "142 96 G", "212 96 D", "132 106  little star"}},
    {"ChordLineWrapsLeft",
     [](TCXPrefValues& p) {
         Narrow(p);
         p.wrapRightJustify = false;
     },
     {L"[C]Twinkle twinkle [G]little [D]star"},
     {"72 78 C", "72 88 Twinkle twinkle", "82 96 G", "152 96 D", "72 106  little star"}},
    // The width (320) promises two lines but the breaks need three; the
    // third line still comes, with its chord.
    {"ChordLineNeedsMoreLinesThanEstimated",
     Narrow,
     {L"[A]aaaaaaaaaa [B]bbbbbbbbbb [C]cccccccccc"},
     {"72 78 A", "72 88 aaaaaaaaaa", "152 96 B", "142 106  bbbbbbbbbb", "152 114 C", "142 124  cccccccccc"}},
    {"PlainLineWrapsRightJustified",
     Narrow,
     {L"Twinkle twinkle little star"},
     {"72 80 Twinkle twinkle", "142 90 little star"}},
    // Nothing to break at: drawn once, overflowing; the next line follows
    // directly below.
    {"UnbreakablePlainLine",
     Narrow,
     {L"Supercalifragilisticexpialidocious", L"Next"},
     {"72 80 Supercalifragilisticexpialidocious", "72 90 Next"}},
    // Four lines at most: the fourth takes the rest, starting at the left
    // edge because it is wider than the cell.
    {"PlainLineOfManyPieces",
     Narrow,
     {L"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff"},
     {"72 80 aaaaaaaaa", "162 90 bbbbbbbbb", "162 100 ccccccccc", "72 110 ddddddddd eeeeeeeee fffffffff"}},
    // Tab lines are never wrapped.
    {"TabLineNotWrapped",
     Narrow,
     {L"{sot}", L"e|--0--2--3-- --0--2--3-- --0--2--3--|", L"{eot}"},
     {"72 80 e|--0--2--3-- --0--2--3-- --0--2--3--|"}},
    // "Tab Chars Inches" 0.25: 18 units a tab.
    {"TabWithoutTabStops", nullptr, {L"a\tb"}, {"72 80 a", "100 80 b"}},
    // Tab stops every 25 mm (70.87 units): "a" (10) goes to the first stop
    // (70), "abcdefgh" (80) to the second (141).
    {"TabWithTabStops",
     [](TCXPrefValues& p) { p.tabstopsMm = {25.0f}; },
     {L"a\tb", L"abcdefgh\tb"},
     {"72 80 a", "142 80 b", "72 90 abcdefgh", "213 90 b"}},
    // "Lyric Spacing Lines" 1.5: each line advances 15, the extra space above
    // its text.
    {"LyricSpacing",
     [](TCXPrefValues& p) { p.lyricSpacingLines = 1.5f; },
     {L"Hello", L"World"},
     {"72 85 Hello", "72 100 World"}},
    // "Chord Spacing Lines" 1.5: the chord row advances int(8 × 1.5).
    {"ChordSpacing",
     [](TCXPrefValues& p) { p.chordSpacingLines = 1.5f; },
     {L"He[C]llo"},
     {"92 82 C", "72 92 Hello"}},
    {"DoReMiNames",
     [](TCXPrefValues& p) { p.doReMi = true; },
     {L"[C]Hello [G]world"},
     {"72 78 Do", "132 78 Sol", "72 88 Hello world"}},
};

void PrintTo(const TLineCase& test, std::ostream* out)
{
    *out << test.name;
}

class LineLayoutTest : public ::testing::TestWithParam<TLineCase>
{
};

TEST_P(LineLayoutTest, DrawsAtHandComputedPlaces)
{
    const TLineCase& test = GetParam();
    TCXPrefValues prefs = LayoutPrefs();
    if (test.settings)
        test.settings(prefs);
    TRecordingSurface surface;
    TPrintInfo info;
    TTestPrinter printer(prefs);
    ASSERT_TRUE(printer.Begin(surface, info));
    surface.ClearLog();

    TLineFeeder feeder(printer);
    for (const std::wstring& line : test.lines)
        EXPECT_EQ(feeder.Feed(line), kOutputContinue);
    printer.Flush();
    EXPECT_EQ(DrawnTexts(surface), test.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineLayoutTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<TLineCase>& info) { return info.param.name; });

class LineLayoutFixture : public ::testing::Test
{
protected:
    void Start(const TCXPrefValues& prefs)
    {
        printer = std::make_unique<TTestPrinter>(prefs);
        ASSERT_TRUE(printer->Begin(surface, info));
        surface.ClearLog();
    }

    TRecordingSurface surface;
    TPrintInfo info;
    std::unique_ptr<TTestPrinter> printer;
};

TEST_F(LineLayoutFixture, ChordsAndLyricsUseTheirFontsAndColours)
{
    TCXPrefValues prefs = LayoutPrefs();
    prefs.printerColors[kFontNormal] = RGB(0, 0, 255);
    Start(prefs);
    TLineFeeder feeder(*printer);
    feeder.Feed(L"He[C]llo");
    feeder.Feed(L"{sot}");
    feeder.Feed(L"e|--0--|");
    const auto& texts = surface.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].face, L"Arial");
    EXPECT_EQ(texts[0].height, -8);
    EXPECT_EQ(texts[0].color, RGB(200, 0, 0));
    EXPECT_EQ(texts[1].face, L"Times New Roman");
    EXPECT_EQ(texts[1].color, RGB(0, 0, 255));
    EXPECT_EQ(texts[2].face, L"Courier New");
    EXPECT_EQ(texts[2].align, kAlignBaseline | kAlignLeft);
}

TEST_F(LineLayoutFixture, LineThatDoesNotFitMovesToTheNextCell)
{
    // Two discrete cells: the second starts at (612 + 54) / 2 = 333.
    TCXPrefValues prefs = LayoutPrefs();
    prefs.songsPerPage = 2;
    Start(prefs);
    printer->SetY(715); // 715 + 10 passes the bottom, 720
    TLineFeeder feeder(*printer);
    EXPECT_EQ(feeder.Feed(L"Hello"), kOutputContinue);
    EXPECT_EQ(printer->CellIndex(), 1);
    EXPECT_EQ(DrawnTexts(surface), (std::vector<std::string>{"333 80 Hello"}));
    EXPECT_EQ(printer->Y(), 82);
}

TEST_F(LineLayoutFixture, ChordLineWithoutRoomForBothRowsMovesWhole)
{
    TCXPrefValues prefs = LayoutPrefs();
    prefs.songsPerPage = 2;
    Start(prefs);
    printer->SetY(705); // 8 + 705 + 10 > 720, though the lyric row alone would fit
    TLineFeeder feeder(*printer);
    feeder.Feed(L"He[C]llo");
    EXPECT_EQ(DrawnTexts(surface), (std::vector<std::string>{"353 78 C", "333 88 Hello"}));
}

TEST_F(LineLayoutFixture, FullPageStopsTheSlideAndDropsTheLine)
{
    // A slide renderer stops after each page: the line that no longer fits
    // is reported as a full page and drawn again when the walk resumes.
    class TStoppingPrinter : public TTestPrinter
    {
    public:
        using TTestPrinter::TTestPrinter;
        void StopAfterPage() { mStopAfterPage = true; }
    };
    TStoppingPrinter stopping(LayoutPrefs());
    stopping.StopAfterPage();
    ASSERT_TRUE(stopping.Begin(surface, info));
    surface.ClearLog();
    stopping.SetY(715);
    TLineFeeder feeder(stopping);
    EXPECT_EQ(feeder.Feed(L"He[C]llo"), kOutputPageFull);
    EXPECT_TRUE(surface.Texts().empty());
    // The abandoned chords do not come back with the next line.
    EXPECT_EQ(feeder.Feed(L"World"), kOutputContinue);
    EXPECT_EQ(DrawnTexts(surface), (std::vector<std::string>{"72 80 World"}));
}

TEST_F(LineLayoutFixture, MeasureTextExpandsTabs)
{
    TCXPrefValues prefs = LayoutPrefs();
    Start(prefs);
    // 40 for the four characters, plus 18 - 10 for the tab.
    EXPECT_EQ(printer->MeasureLyrics(L"a\tbc"), 48);
    EXPECT_EQ(printer->MeasureLyrics(L"abc"), 30);
}

TEST(TabWidthTest, FollowsTheDeviceResolution)
{
    TCXPrefValues prefs = DefaultPrefs(); // "Tab Chars Inches" 0.25
    TTestPrinter printer(prefs);
    EXPECT_EQ(printer.TabWidth(), 18); // no device: 72 dots per inch
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.horzRes = 5100;
    caps.vertRes = 6600;
    TRecordingSurface surface(caps);
    TPrintInfo info;
    ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
    EXPECT_EQ(printer.TabWidth(), 150);
}

TEST_F(LineLayoutFixture, SongFromTheReaderIsLaidOut)
{
    // The reader's own calls for a song: a chord line, a line of chords
    // alone (no lyric line with "Auto Space"), a plain line, a tab block.
    const TCXPrefValues prefs = LayoutPrefs();
    TempFile file("He[C]llo [G]world\n[Am] [F]\nPlain\n{sot}\ne|-[0]-|\n{eot}\n");
    TSongFile song(file.Path(), prefs);
    song.SetPrintGrids(false);
    Start(prefs);
    EXPECT_EQ(song.Output(*printer), kOutputDone);
    printer->Flush();
    // [Am] [F]: F stands over the blank (prefix " ", 8 units in the chord
    // font, narrower than Am + gap), so it moves right by a spacer.
    EXPECT_EQ(DrawnTexts(surface),
              (std::vector<std::string>{"92 78 C", "132 78 G", "72 88 Hello world", "72 96 Am", "104 96 F",
                                        "72 106 Plain", "72 116 e|-[0]-|"}));
}

} // namespace
