// Titles, subtitles, comments, chorus and guitar-comment marks and text
// blocks on the small page of PageFlowSupport.h: one cell from (36, 36) to
// (364, 264), 328 wide, whose middle is x 200. A title line advances
// int(20 × 1.5) = 30.

#include <functional>

#include <gtest/gtest.h>

#include "tests/render/PageFlowSupport.h"

using namespace PageTest;

namespace {

std::vector<std::string> Texts(const TRecordingSurface& surface)
{
    std::vector<std::string> lines;
    for (const TRecordedText& text : surface.Texts())
        lines.push_back(std::to_string(text.x) + " " + std::to_string(text.y) + " " + EncodeUtf8(text.text));
    return lines;
}

// The log lines that draw marks and their pens.
std::vector<std::string> MarkLog(const TRecordingSurface& surface)
{
    std::vector<std::string> lines;
    for (const std::string& line : surface.Log())
        if (line.rfind("pen ", 0) == 0 || line.rfind("line ", 0) == 0 || line.rfind("rect ", 0) == 0 ||
            line.rfind("fill ", 0) == 0)
            lines.push_back(line);
    return lines;
}

class BlocksFixture : public ::testing::Test
{
protected:
    // A printer with one song (the title's data comes from it), begun on the
    // small page with the first cell open and the log cleared.
    void Start(const TCXPrefValues& prefs,
               const std::string& song = SongText("Hello", 0, "Line", "{artist: Ann}\n"))
    {
        printer = std::make_unique<TPagePrinter>(prefs);
        printer->AddSong(folder.Song("song.cho", song, prefs));
        printer->Songs()[0]->startPage = 1;
        ASSERT_TRUE(printer->Begin(surface, info));
        surface.ClearLog();
    }
    // The same without a song (the contents heading has none).
    void StartWithoutSong(const TCXPrefValues& prefs)
    {
        printer = std::make_unique<TPagePrinter>(prefs);
        ASSERT_TRUE(printer->Begin(surface, info));
        surface.ClearLog();
    }

    TSongFolder folder;
    TRecordingSurface surface{SmallPage()};
    TPrintInfo info;
    std::unique_ptr<TPagePrinter> printer;
};

// --- Titles ---

struct TTitleCase
{
    const char* name;
    std::function<void(TCXPrefValues&)> settings;
    std::string song;
    std::function<void(TSongPrinter&)> calls;
    std::vector<std::string> drawn;
    int y;
};

void PrintTo(const TTitleCase& test, std::ostream* out)
{
    *out << test.name;
}

const std::string kHello = SongText("Hello", 0, "Line", "{artist: Ann}\n{subtitle: World}\n");

const TTitleCase kTitleCases[] = {
    // "%c%t": the centre part at the cell's middle, its top at the y cursor.
    {"CentredTitle", nullptr, kHello, [](TSongPrinter& p) { p.Title(L"Hello"); }, {"200 36 Hello"}, 66},
    // The subtitle moves up (1.5 - 1) × 20 = 10 and then advances a whole
    // title line.
    {"SubtitleBelowTitle",
     nullptr,
     kHello,
     [](TSongPrinter& p) {
         p.Title(L"Hello");
         p.Subtitle(L"World");
     },
     {"200 36 Hello", "200 56 World"},
     86},
    {"LeftAlignedFormat",
     [](TCXPrefValues& p) { p.SetDataValue(kKeyFormatTitle, L"%l%t"); },
     kHello,
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"36 36 Hello"},
     66},
    {"TitleAndArtist",
     [](TCXPrefValues& p) { p.SetDataValue(kKeyFormatTitle, L"%l%t%r%A"); },
     kHello,
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"36 36 Hello", "364 36 Ann"},
     66},
    // The song's own format wins over the setting.
    {"SongsOwnFormat",
     nullptr,
     SongText("Hello", 0, "Line", "{data_ttlfmtcx02: %r%t}\n"),
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"364 36 Hello"},
     66},
    {"AutoNumbering",
     [](TCXPrefValues& p) { p.autoNumberSongs = true; },
     kHello,
     [](TSongPrinter& p) {
         p.Title(L"Hello");
         p.Title(L"Again");
     },
     {"200 36 1. Hello", "200 66 2. Again"},
     96},
    // An empty title reserves a title line and uses up no number.
    {"EmptyTitleReservesRoomOnly",
     [](TCXPrefValues& p) { p.autoNumberSongs = true; },
     kHello,
     [](TSongPrinter& p) {
         p.Title(L"");
         p.Title(L"Hello");
     },
     {"200 66 1. Hello"},
     96},
    // "Wrap Titles" with a centred format: 29 characters (580) in 328 break
    // at the blank after the 14th (measured guess 29 / int(1.77 + 1) = 14);
    // both lines centred, the first baseline at 36 + 16, the next 20 lower.
    // The y cursor: 92 - (16 + 20) + 30.
    {"WrappedTitle",
     [](TCXPrefValues& p) { p.wrapTitles = true; },
     kHello,
     [](TSongPrinter& p) { p.Title(L"aaaa bbbb cccc dddd eeee ffff"); },
     {"200 52 aaaa bbbb cccc", "200 72 dddd eeee ffff"},
     86},
    // The capo the chords are played with stands at the right of the title,
    // after what the format puts there; not when the format places it or
    // "Use Capo" is off (the chords then sound as printed), nor by a subtitle.
    // Centred, "Hello" (100 wide) would run into "Capo 2" (120, from 244):
    // it moves left to keep two blanks (40) clear of it, to 364 - 120 - 40 -
    // 100.
    {"CapoByTheTitle",
     nullptr,
     SongText("Hello", 0, "Line", "{subtitle: World}\n{capo: 2}\n"),
     [](TSongPrinter& p) {
         p.Title(L"Hello");
         p.Subtitle(L"World");
     },
     {"364 36 Capo 2", "104 36 Hello", "200 56 World"},
     86},
    // "Hello Hello" (220) fits alone, but not with the capo beside it (220 +
    // 40 + 120 > 328): the font shrinks by tenths until both fit, the capo's
    // with it, and the title keeps clear of the capo (at 36 it would touch).
    {"TitleShrinksToLeaveRoomForTheCapo",
     nullptr,
     SongText("Hello Hello", 0, "Line", "{capo: 2}\n"),
     [](TSongPrinter& p) { p.Title(L"Hello Hello"); },
     {"364 36 Capo 2", "60 36 Hello Hello"},
     66},
    {"CapoAfterTheRightPart",
     [](TCXPrefValues& p) { p.SetDataValue(kKeyFormatTitle, L"%l%t%r%A"); },
     SongText("Hello", 0, "Line", "{artist: Ann}\n{capo: 3}\n"),
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"36 36 Hello", "364 36 Ann   Capo 3"},
     66},
    {"CapoPlacedByTheFormat",
     [](TCXPrefValues& p) { p.SetDataValue(kKeyFormatTitle, L"%c%t%r%?C\"capo %C\""); },
     SongText("Hello", 0, "Line", "{capo: 3}\n"),
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"364 36 capo 3", "104 36 Hello"},
     66},
    {"NoCapoWithUseCapoOff",
     [](TCXPrefValues& p) { p.useCapo = false; },
     SongText("Hello", 0, "Line", "{capo: 2}\n"),
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"200 36 Hello"},
     66},
    // The "Print Like PraiseCharts" style: two columns, but the title spans
    // the margins (36 to 364); a rule under it at 66 - 15 + 4, then 8 more.
    {"PraiseChartsTitle",
     [](TCXPrefValues& p) { p.printLikePraiseCharts = true; },
     kHello,
     [](TSongPrinter& p) { p.Title(L"Hello"); },
     {"200 36 Hello"},
     74},
};

class TitleTest : public BlocksFixture, public ::testing::WithParamInterface<TTitleCase>
{
};

TEST_P(TitleTest, PlacesTheLine)
{
    const TTitleCase& test = GetParam();
    TCXPrefValues prefs = PagePrefs();
    if (test.settings)
        test.settings(prefs);
    Start(prefs, test.song);
    test.calls(*printer);
    EXPECT_EQ(Texts(surface), test.drawn);
    EXPECT_EQ(printer->Y(), test.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleTest, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlocksFixture, PraiseChartsRuleSpansTheMargins)
{
    TCXPrefValues prefs = PagePrefs();
    prefs.printLikePraiseCharts = true;
    Start(prefs, kHello);
    printer->Title(L"Hello");
    EXPECT_EQ(surface.Log("line"), (std::vector<std::string>{"line 36 55 364 55"}));
}

// A title too wide for the cell shrinks by 10 % steps, at most five times:
// lfHeight -20, -18, -16, -14, -12, -10. The title font's characters are
// as wide as its size; the cell is 328 wide.
TEST_F(BlocksFixture, WideTitleShrinksAtMostFiveTimes)
{
    const struct
    {
        int characters;
        int height;
    } cases[] = {{16, -20}, {20, -16}, {24, -12}, {40, -10}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.characters);
        Start(PagePrefs(), kHello);
        printer->Title(std::wstring(std::size_t(test.characters), L'x').c_str());
        ASSERT_EQ(surface.Texts().size(), 1u);
        EXPECT_EQ(surface.Texts()[0].height, test.height);
        EXPECT_EQ(surface.Texts()[0].x, 200); // still centred, overflowing when it must
        EXPECT_EQ(printer->Y(), 66);          // the advance is the title line's
    }
}

TEST_F(BlocksFixture, WrapTitlesNeedsACentredFormat)
{
    // "%l%t" does not wrap: the title shrinks (580 -> 290 at -10).
    TCXPrefValues prefs = PagePrefs();
    prefs.wrapTitles = true;
    prefs.SetDataValue(kKeyFormatTitle, L"%l%t");
    Start(prefs, kHello);
    printer->Title(L"aaaa bbbb cccc dddd eeee ffff");
    ASSERT_EQ(surface.Texts().size(), 1u);
    EXPECT_EQ(surface.Texts()[0].height, -10);
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"36 36 aaaa bbbb cccc dddd eeee ffff"}));
}

TEST_F(BlocksFixture, ContentsHeadingIgnoresTheFormatButItsCentring)
{
    // No current song: drawn at its baseline, centred only for "%c%t":
    // 36 + (364 - 160 - 36) / 2 = 120.
    StartWithoutSong(PagePrefs());
    printer->Title(L"Contents");
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"120 52 Contents"}));

    TCXPrefValues prefs = PagePrefs();
    prefs.SetDataValue(kKeyFormatTitle, L"%c%T");
    StartWithoutSong(prefs);
    printer->Title(L"Contents");
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"36 52 Contents"}));
}

TEST_F(BlocksFixture, TitleWithoutRoomMovesOn)
{
    // 264 < 3 × 20 + 210: in a flowing column the title starts the next
    // column (a new page here) as an explicit break, in a discrete cell it
    // overflows, and the continued song's small title comes first.
    for (const int layout : {10, 1}) {
        SCOPED_TRACE(layout);
        Start(PagePrefs(layout), kHello);
        printer->SetY(210);
        EXPECT_EQ(printer->Title(L"Hello"), kOutputContinue);
        EXPECT_EQ(printer->PageNumber(), 2);
        if (layout == 10)
            EXPECT_EQ(Texts(surface), (std::vector<std::string>{"200 36 Hello"}));
        else
            EXPECT_EQ(Texts(surface), (std::vector<std::string>{"364 44 Hello", "200 56 Hello"}));
    }
}

TEST_F(BlocksFixture, HeadingInACellTooSmallForItEnds)
{
    // A cell of 48 units cannot hold three title lines; repeating the large
    // overflow title in every new cell must not move on forever.
    TCXPrefValues prefs = PagePrefs();
    prefs.marginBottomInches = 3.0f;
    prefs.printOverflowTitle = kOverflowTitleLarge;
    Start(prefs, kHello);
    ASSERT_EQ(printer->Cell().bottom, 84);
    EXPECT_EQ(printer->Title(L"Hello"), kOutputContinue);
    EXPECT_EQ(printer->Subtitle(L"World"), kOutputContinue);
    EXPECT_EQ(printer->PageNumber(), 2);
}

// --- Comments ---

TEST_F(BlocksFixture, CommentFormatCodes)
{
    const struct
    {
        bool parse;
        const wchar_t* comment;
        const char* drawn;
    } cases[] = {
        // The centre part with no left part gets no leading blank.
        {true, L"%cPage %P", "36 44 Page 1 "},     {true, L"%lA%cB%rC", "36 44 A B C"},
        {true, L"%l%A sings", "36 44 Ann sings "}, {false, L"%cPage %P", "36 44 %cPage %P"},
        {true, L"No codes", "36 44 No codes"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(EncodeUtf8(test.comment));
        TCXPrefValues prefs = PagePrefs();
        prefs.parseComments = test.parse;
        Start(prefs);
        EXPECT_EQ(printer->Comment(test.comment), kOutputContinue);
        EXPECT_EQ(Texts(surface), (std::vector<std::string>{test.drawn}));
        EXPECT_EQ(printer->Y(), 46);
    }
}

// --- Marks ---

struct TMarkCase
{
    TMarkStyle style;
    int textX; // where the chorus lines stand
    std::vector<std::string> marks;
    int y; // after the chorus
};

void PrintTo(const TMarkCase& test, std::ostream* out)
{
    *out << "style " << test.style;
}

// A chorus of two lines, "One" and "Two" (baselines 44 and 54, y 56 after
// them). The mark's corner is 0.1 inch (7 units) left of the cell: (29, 36);
// its other corner (364, 56). Thick lines are 2 points = 2 units; the
// normal text colour is #000080; boxes reach half a line (5) lower and
// advance a line (10). A tab is 18 units.
const TMarkCase kMarkCases[] = {
    {kMarkNone, 36, {}, 56},
    {kMarkLine, 36, {"pen 0 0 #000080", "line 29 36 29 56", "pen 0 0 #000000"}, 56},
    {kMarkThickLine, 36, {"pen 0 2 #000080", "line 29 36 29 56", "pen 0 0 #000000"}, 56},
    {kMarkBox, 36, {"pen 0 2 #000080", "rect 29 36 364 61", "pen 0 0 #000000"}, 66},
    {kMarkGrayBox, 36, {"pen 0 2 #4b4b4b", "rect 29 36 364 61", "pen 0 0 #000000"}, 66},
    {kMarkIndentTab1, 54, {}, 56},
    {kMarkIndentTab2, 72, {}, 56},
    {kMarkBoxFill, 36, {"fill 29 36 364 61 #000080 39"}, 66},
    {kMarkLineTab1, 54, {"pen 0 0 #000080", "line 29 36 29 56", "pen 0 0 #000000"}, 56},
};

class ChorusMarkTest : public BlocksFixture, public ::testing::WithParamInterface<TMarkCase>
{
};

TEST_P(ChorusMarkTest, MarksTheChorus)
{
    const TMarkCase& test = GetParam();
    TCXPrefValues prefs = PagePrefs();
    prefs.markChorus = test.style;
    Start(prefs);
    printer->StartOfChorus();
    printer->LyricLine(L"One");
    printer->LyricLine(L"Two");
    EXPECT_EQ(printer->EndOfChorus(), kOutputContinue);
    EXPECT_EQ(MarkLog(surface), test.marks);
    EXPECT_EQ(printer->Y(), test.y);
    // The indent ends with the chorus.
    printer->LyricLine(L"After");
    const int y = test.y;
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{std::to_string(test.textX) + " 44 One",
                                                        std::to_string(test.textX) + " 54 Two",
                                                        "36 " + std::to_string(y + 8) + " After"}));
}

INSTANTIATE_TEST_SUITE_P(Styles, ChorusMarkTest, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return "Style" + std::to_string(int(info.param.style)); });

TEST_F(BlocksFixture, ShadedBoxWithoutTranslucencyIsAGreyOutline)
{
    TCXPrefValues prefs = PagePrefs();
    prefs.markChorus = kMarkBoxFill;
    Start(prefs);
    printer->SetTranslucentGraphics(false);
    printer->StartOfChorus();
    printer->LyricLine(L"One");
    printer->LyricLine(L"Two");
    printer->EndOfChorus();
    EXPECT_EQ(MarkLog(surface),
              (std::vector<std::string>{"pen 0 2 #4b4b4b", "rect 29 36 364 61", "pen 0 0 #000000"}));
}

TEST_F(BlocksFixture, LineMarkStartsBelowALeadingChordRow)
{
    // The first chorus line has chords: the chord row (8) comes first, so
    // the line starts at 36 + 8 and runs to the y cursor after "Two", 64.
    TCXPrefValues prefs = PagePrefs();
    prefs.markChorus = kMarkLine;
    prefs.markGuitarComment = kMarkLine;
    prefs.markGuitarCommentSpacingV = prefs.markGuitarCommentSpacingH = 0.0f;
    Start(prefs);
    printer->StartOfChorus();
    printer->BeginChordRow();
    printer->Chord(Cantabrix::TChordDef(L"C", Cantabrix::TFrets{}, 1, Cantabrix::kSourceSong), L"He");
    printer->EndChordRow();
    printer->LyricLine(L"Hello");
    printer->LyricLine(L"Two");
    printer->EndOfChorus();
    // A guitar comment's line mark afterwards does not inherit the shift:
    // it runs from 64 to the end of its line, 74.
    printer->GuitarComment(L"Solo");
    EXPECT_EQ(surface.Log("line"), (std::vector<std::string>{"line 29 44 29 64", "line 36 64 36 74"}));
}

TEST_F(BlocksFixture, ChorusOpenedTwiceIndentsOnce)
{
    TCXPrefValues prefs = PagePrefs();
    prefs.markChorus = kMarkIndentTab1;
    Start(prefs);
    printer->StartOfChorus();
    printer->StartOfChorus();
    printer->LyricLine(L"One");
    printer->EndOfChorus();
    printer->LyricLine(L"Two");
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"54 44 One", "36 54 Two"}));
}

struct TGuitarCase
{
    TMarkStyle style;
    std::vector<std::string> drawn;
    std::vector<std::string> marks;
    int y;
};

void PrintTo(const TGuitarCase& test, std::ostream* out)
{
    *out << "style " << test.style;
}

// "Solo" (40 wide, line height GH = 10) with spacings V = H = 0.25: the
// mark's corners are (36 - 2, 36 - 2) and (2 + left + 40, 2 + 46), left
// being the (indented) cell edge; a style other than none then advances
// int(1.05 × 10) = 10.
const TGuitarCase kGuitarCases[] = {
    {kMarkNone, {"36 44 Solo"}, {}, 46},
    {kMarkBox, {"36 44 Solo"}, {"pen 0 2 #000080", "rect 34 34 78 48", "pen 0 0 #000000"}, 56},
    {kMarkLineTab1, {"54 44 Solo"}, {"pen 0 0 #000080", "line 34 34 34 48", "pen 0 0 #000000"}, 56},
    {kMarkIndentTab2, {"72 44 Solo"}, {}, 56},
};

class GuitarCommentTest : public BlocksFixture, public ::testing::WithParamInterface<TGuitarCase>
{
};

TEST_P(GuitarCommentTest, MarksTheComment)
{
    const TGuitarCase& test = GetParam();
    TCXPrefValues prefs = PagePrefs();
    prefs.markGuitarComment = test.style;
    prefs.markGuitarCommentSpacingV = prefs.markGuitarCommentSpacingH = 0.25f;
    Start(prefs);
    EXPECT_EQ(printer->GuitarComment(L"Solo"), kOutputContinue);
    EXPECT_EQ(Texts(surface), test.drawn);
    EXPECT_EQ(MarkLog(surface), test.marks);
    EXPECT_EQ(printer->Y(), test.y);
    EXPECT_EQ(printer->Cell().left, 36);
}

INSTANTIATE_TEST_SUITE_P(Styles, GuitarCommentTest, ::testing::ValuesIn(kGuitarCases),
                         [](const auto& info) { return "Style" + std::to_string(int(info.param.style)); });

TEST_F(BlocksFixture, GuitarCommentMovingToTheNextCellKeepsItsEdge)
{
    // Two cells; the comment no longer fits the first (258 + 10 >= 264) and
    // is placed at the second cell's own edge, 227. The cell keeps that
    // edge for what follows.
    TCXPrefValues prefs = PagePrefs(2);
    prefs.markGuitarComment = kMarkIndentTab1;
    StartWithoutSong(prefs);
    printer->SetY(258);
    EXPECT_EQ(printer->GuitarComment(L"Solo"), kOutputContinue);
    printer->LyricLine(L"Next");
    EXPECT_EQ(printer->CellIndex(), 1);
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"227 44 Solo", "227 64 Next"}));
    EXPECT_EQ(printer->Cell().left, 227);
}

// --- Text blocks ---

struct TBlockCase
{
    const char* name;
    std::wstring text;
    int align; // 0 left, 1 centre, 2 right
    bool measure;
    std::vector<std::string> drawn;
    std::vector<std::wstring> lines; // measured
    RECT rect;                       // afterwards
    int result;
};

void PrintTo(const TBlockCase& test, std::ostream* out)
{
    *out << test.name;
}

// In the normal font (10 a character) inside (0, 0, 100, 50): 10
// characters a line, baselines from 20, 10 apart.
const TBlockCase kBlockCases[] = {
    // 150 wide, ratio 1.5: the guess 15 / 1.5 = 10 moves on to the blank at
    // 11, "aaa bbb ccc" is too wide, back to the blank at 7.
    {"SplitsAtBlanks",
     L"aaa bbb ccc ddd",
     0,
     false,
     {"0 20 aaa bbb", "0 30 ccc ddd"},
     {},
     {0, 0, 70, 50},
     40},
    {"RightAligned",
     L"aaa bbb ccc ddd",
     2,
     false,
     {"100 20 aaa bbb", "100 30 ccc ddd"},
     {},
     {30, 0, 100, 50},
     40},
    {"Centred", L"aaa bbb ccc ddd", 1, false, {"50 20 aaa bbb", "50 30 ccc ddd"}, {}, {15, 0, 85, 50}, 40},
    // Measuring fills the lines and fits the rectangle to them.
    {"MeasureOnly", L"aaa bbb ccc ddd", 0, true, {}, {L"aaa bbb", L"ccc ddd"}, {0, 0, 70, 20}, 20},
    {"LineFeeds", L"one\ntwo", 0, false, {"0 20 one", "0 30 two"}, {}, {0, 0, 30, 50}, 40},
    // Nothing to break at: the line overflows whole.
    {"NoBlank", L"abcdefghijklmno", 0, false, {"0 20 abcdefghijklmno"}, {}, {0, 0, 150, 50}, 30},
    // No blank before the guess: the first blank gives the shortest line.
    {"FirstWordTooWide",
     L"abcdefghijkl mn",
     0,
     false,
     {"0 20 abcdefghijkl", "0 30 mn"},
     {},
     {0, 0, 120, 50},
     40},
    {"Empty", L"", 0, false, {}, {}, {0, 0, 100, 50}, 20},
};

class TextBlockTest : public BlocksFixture, public ::testing::WithParamInterface<TBlockCase>
{
};

TEST_P(TextBlockTest, SplitsAndDraws)
{
    const TBlockCase& test = GetParam();
    StartWithoutSong(PagePrefs());
    printer->SelectFont(kFontNormal);
    RECT rect{0, 0, 100, 50};
    std::vector<std::wstring> lines;
    const auto align = test.align == 0   ? TPagePrinter::kBlockLeft
                       : test.align == 1 ? TPagePrinter::kBlockCentre
                                         : TPagePrinter::kBlockRight;
    const int result =
        printer->DrawTextBlock(test.text, rect, test.measure ? &lines : nullptr, 20, align, 10);
    EXPECT_EQ(result, test.result);
    EXPECT_EQ(Texts(surface), test.drawn);
    EXPECT_EQ(lines, test.lines);
    EXPECT_EQ(rect.left, test.rect.left);
    EXPECT_EQ(rect.top, test.rect.top);
    EXPECT_EQ(rect.right, test.rect.right);
    EXPECT_EQ(rect.bottom, test.rect.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlocksFixture, TextBlockDrawsGivenLinesAtTheAnchor)
{
    StartWithoutSong(PagePrefs());
    printer->SelectFont(kFontNormal);
    RECT rect{0, 0, 100, 50};
    std::vector<std::wstring> lines{L"x", L"yy"};
    EXPECT_EQ(printer->DrawTextBlock(L"ignored", rect, &lines, 20, TPagePrinter::kBlockRight, 10), 40);
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"100 20 x", "100 30 yy"}));
    EXPECT_EQ(surface.Texts()[0].align, unsigned(kAlignBaseline | kAlignRight));
}

} // namespace
