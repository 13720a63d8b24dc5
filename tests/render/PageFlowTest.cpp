// Whole songbooks through the four printing steps on the small page of
// PageFlowSupport.h, and the chord grid block.
//
// One cell: (36, 36) to (364, 264). A song's title takes 36 to 66; a lyric
// line of height 10 fits while its end stays above 264, so the first cell
// holds lines at y 66 to 246 (19 lines, baselines 74 to 254). A continued
// song starts below its small overflow title (drawn right-aligned at
// baseline 36 + 8, 20 high), so a following cell holds lines at 56 to 246
// (20 lines). Two cells: (36, 36, 173, 264) and (227, 36, 364, 264), the
// title centred on 104 in the first. Four cells: (36, 36, 173, 123),
// (227, 36, 364, 123), (36, 177, 173, 264), (227, 177, 364, 264).

#include <algorithm>
#include <cstring>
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

std::size_t CountOf(const TRecordingSurface& surface, const std::string& line)
{
    const std::vector<std::string>& log = surface.Log();
    return std::size_t(std::count(log.begin(), log.end(), line));
}

// The lyric lines ("Line n") drawn on each page.
std::vector<int> LinesPerPage(const TRecordingSurface& surface)
{
    std::vector<int> counts;
    for (const std::vector<std::string>& page : PageTexts(surface))
        counts.push_back(int(std::count_if(page.begin(), page.end(), [](const std::string& text) {
            return text.find(" Line ") != std::string::npos;
        })));
    return counts;
}

class FlowFixture : public ::testing::Test
{
protected:
    void Add(const std::string& title, const std::string& text) { songs.push_back({title, text}); }
    // Prints the songs added with the settings; returns the counting pass's
    // total.
    int Print(const TCXPrefValues& prefs, const std::function<void(TPagePrinter&)>& setup = nullptr)
    {
        printer = std::make_unique<TPagePrinter>(prefs);
        for (const auto& [title, text] : songs)
            printer->AddSong(folder.Song(title + ".cho", text, prefs));
        if (setup)
            setup(*printer);
        return PrintAll(*printer, surface, info);
    }
    const TSongFileTOC& Entry(std::size_t index) const { return *printer->Songs().at(index); }

    TSongFolder folder;
    std::vector<std::pair<std::string, std::string>> songs;
    TRecordingSurface surface{SmallPage()};
    TPrintInfo info;
    std::unique_ptr<TPagePrinter> printer;
};

// --- One long song in every layout ---

struct TLongSongCase
{
    std::int32_t layout;
    int pages;
    int cellsUsed;
    std::vector<int> linesPerPage;
};

void PrintTo(const TLongSongCase& test, std::ostream* out)
{
    *out << "layout " << test.layout;
}

// 50 lines. One cell: 19, then 20 a page. Two cells or columns: 19 + 20
// on the first sheet. Four cells of 87: 5 under the title, then 6 a cell.
const TLongSongCase kLongSongCases[] = {
    {1, 3, 3, {19, 20, 11}}, {10, 3, 3, {19, 20, 11}}, {2, 2, 3, {39, 11}},
    {20, 2, 3, {39, 11}},    {4, 3, 9, {23, 24, 3}},
};

class LongSongTest : public FlowFixture, public ::testing::WithParamInterface<TLongSongCase>
{
};

TEST_P(LongSongTest, RunsOverSeveralCells)
{
    const TLongSongCase& test = GetParam();
    Add("Long", SongText("Long", 50));
    EXPECT_EQ(Print(PagePrefs(test.layout)), test.pages);
    EXPECT_EQ(LinesPerPage(surface), test.linesPerPage);
    EXPECT_EQ(CountOf(surface, "page start"), std::size_t(test.pages));
    EXPECT_EQ(CountOf(surface, "page end"), std::size_t(test.pages));
    EXPECT_EQ(Entry(0).startPage, 1);
    EXPECT_EQ(Entry(0).startCell, 0);
    EXPECT_EQ(Entry(0).cellsUsed, test.cellsUsed);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LongSongTest, ::testing::ValuesIn(kLongSongCases),
                         [](const auto& info) { return "Layout" + std::to_string(info.param.layout); });

TEST_F(FlowFixture, ContinuedSongShowsItsSmallTitle)
{
    Add("Long", SongText("Long", 50));
    Print(PagePrefs(2));
    const auto pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 2u);
    // Sheet 1: the title centred over the left cell, lines 1 to 19 there;
    // the right cell starts with the small title at its right edge.
    EXPECT_EQ(pages[0][0], "104 36 Long");
    EXPECT_EQ(pages[0][1], "36 74 Line 1");
    EXPECT_EQ(pages[0][19], "36 254 Line 19");
    EXPECT_EQ(pages[0][20], "364 44 Long");
    EXPECT_EQ(pages[0][21], "227 64 Line 20");
    EXPECT_EQ(pages[1][0], "173 44 Long");
    EXPECT_EQ(pages[1][1], "36 64 Line 40");
}

TEST_F(FlowFixture, CountingPassDrawsNothing)
{
    Add("Long", SongText("Long", 50));
    Add("Short", SongText("Short", 2));
    TPagePrinter printer(PagePrefs(2));
    for (const auto& [title, text] : songs)
        printer.AddSong(folder.Song(title + ".cho", text, PagePrefs(2)));
    ASSERT_TRUE(printer.BeginDocument(&surface, &info));
    surface.ClearLog();
    EXPECT_EQ(printer.CountPages(&surface, &info), 2);
    EXPECT_TRUE(surface.Log("text").empty());
    EXPECT_TRUE(surface.Log("page").empty());
    // The short song starts in the second cell of sheet 2.
    EXPECT_EQ(printer.Songs()[1]->startPage, 2);
    EXPECT_EQ(printer.Songs()[1]->startCell, 1);
    EXPECT_EQ(info.maxPage, 2u);
    EXPECT_FALSE(info.preview);
}

// --- Break directives ---

struct TBreakCase
{
    const char* name;
    std::int32_t layout;
    std::string directive;
    int pages;
    std::string second; // where "Line 2" is drawn, and on which page
    int secondPage;
};

void PrintTo(const TBreakCase& test, std::ostream* out)
{
    *out << test.name;
}

// "Line 1" stands at baseline 74; "Line 2" follows the directive.
const TBreakCase kBreakCases[] = {
    {"NewPageOneCell", 1, "{new_page}", 2, "36 64 Line 2", 1},
    // In discrete cells a new page is the next cell.
    {"NewPageTwoCells", 2, "{new_page}", 1, "227 64 Line 2", 0},
    {"NewPhysicalPageTwoCells", 2, "{new_physical_page}", 2, "36 64 Line 2", 1},
    {"NewPhysicalPageTwoColumns", 20, "{new_physical_page}", 2, "36 64 Line 2", 1},
    {"ColumnBreakTwoColumns", 20, "{column_break}", 1, "227 64 Line 2", 0},
    // A column break means nothing in a discrete layout.
    {"ColumnBreakOneCell", 1, "{column_break}", 1, "36 84 Line 2", 0},
};

class BreakTest : public FlowFixture, public ::testing::WithParamInterface<TBreakCase>
{
};

TEST_P(BreakTest, MovesOn)
{
    const TBreakCase& test = GetParam();
    Add("Song", "{title: Song}\nLine 1\n" + test.directive + "\nLine 2\n");
    EXPECT_EQ(Print(PagePrefs(test.layout)), test.pages);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(int(pages.size()), test.pages);
    const auto& page = pages[std::size_t(test.secondPage)];
    EXPECT_NE(std::find(page.begin(), page.end(), test.second), page.end())
        << ::testing::PrintToString(pages);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Several songs ---

struct TSongsCase
{
    const char* name;
    std::int32_t layout;
    bool newPageBetweenSongs;
    int pages;
    std::vector<std::string> starts; // where each song's title is drawn: "page x y"
};

void PrintTo(const TSongsCase& test, std::ostream* out)
{
    *out << test.name;
}

// Three songs of three lines. In a flowing column a song ends 20 below its
// last line: the second title stands at 66 + 30 + 20 = 116.
const TSongsCase kSongsCases[] = {
    {"OneCellEach", 1, false, 3, {"1 200 36", "2 200 36", "3 200 36"}},
    {"TwoCells", 2, false, 2, {"1 104 36", "1 295 36", "2 104 36"}},
    {"FourCells", 4, false, 1, {"1 104 36", "1 295 36", "1 104 177"}},
    {"Flowing", 10, false, 1, {"1 200 36", "1 200 116", "1 200 196"}},
    {"TwoColumnsFlowing", 20, false, 1, {"1 104 36", "1 104 116", "1 104 196"}},
    // "NPP Between Songs": every song on a new sheet, in every layout.
    {"NewSheetOneColumn", 10, true, 3, {"1 200 36", "2 200 36", "3 200 36"}},
    {"NewSheetTwoCells", 2, true, 3, {"1 104 36", "2 104 36", "3 104 36"}},
    {"NewSheetFourCells", 4, true, 3, {"1 104 36", "2 104 36", "3 104 36"}},
    {"NewSheetTwoColumns", 20, true, 3, {"1 104 36", "2 104 36", "3 104 36"}},
};

class SongsTest : public FlowFixture, public ::testing::WithParamInterface<TSongsCase>
{
};

TEST_P(SongsTest, FollowTheLayout)
{
    const TSongsCase& test = GetParam();
    for (const char* title : {"Alpha", "Beta", "Gamma"})
        Add(title, SongText(title, 3));
    TCXPrefValues prefs = PagePrefs(test.layout);
    prefs.nppBetweenSongs = test.newPageBetweenSongs;
    EXPECT_EQ(Print(prefs), test.pages);
    std::vector<std::string> starts;
    const auto pages = PageTexts(surface);
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const std::string& text : pages[p])
            for (const char* title : {" Alpha", " Beta", " Gamma"})
                if (text.size() > std::strlen(title) &&
                    text.compare(text.size() - std::strlen(title), std::string::npos, title) == 0)
                    starts.push_back(std::to_string(p + 1) + " " +
                                     text.substr(0, text.size() - std::strlen(title)));
    EXPECT_EQ(starts, test.starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, SongsTest, ::testing::ValuesIn(kSongsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Table of contents ---

struct TContentsCase
{
    const char* name;
    std::int32_t layout;
    bool physicalPagesOnly;
    bool ownPage;
    int pages;
    std::string heading;
    std::vector<std::string> lines;
};

void PrintTo(const TContentsCase& test, std::ostream* out)
{
    *out << test.name;
}

// The contents fill the first cell; the songs (two lines each) follow in
// the next cell. With cells numbered, the page of cell c on sheet p is
// k × p + c - (k - 1). The heading has no song: it is drawn at its
// baseline, centred for "%c%t": 36 + (328 - 160) / 2 in one cell; in a
// cell 137 wide it shrinks to 16 units a character (128 wide, ascent 12).
const TContentsCase kContentsCases[] = {
    {"OneCell", 1, false, false, 4, "120 52 Contents", {"Alpha   ... 2", "Beta   ... 3", "Gamma   ... 4"}},
    {"TwoCellsNumbered",
     2,
     false,
     false,
     2,
     "40 48 Contents",
     {"Alpha   ... 2", "Beta   ... 3", "Gamma   ... 4"}},
    {"TwoCellsPhysical",
     2,
     true,
     false,
     2,
     "40 48 Contents",
     {"Alpha   ... 1", "Beta   ... 2", "Gamma   ... 2"}},
    {"FourCellsNumbered",
     4,
     false,
     false,
     1,
     "40 48 Contents",
     {"Alpha   ... 2", "Beta   ... 3", "Gamma   ... 4"}},
    // Contents on a sheet of their own: a sheet the contents already left
    // is not left empty a second time.
    {"OneCellOwnPage",
     1,
     false,
     true,
     4,
     "120 52 Contents",
     {"Alpha   ... 2", "Beta   ... 3", "Gamma   ... 4"}},
    {"TwoCellsOwnPage",
     2,
     false,
     true,
     3,
     "40 48 Contents",
     {"Alpha   ... 3", "Beta   ... 4", "Gamma   ... 5"}},
};

class ContentsTest : public FlowFixture, public ::testing::WithParamInterface<TContentsCase>
{
};

TEST_P(ContentsTest, ListsStartPages)
{
    const TContentsCase& test = GetParam();
    for (const char* title : {"Alpha", "Beta", "Gamma"})
        Add(title, SongText(title, 2));
    TCXPrefValues prefs = PagePrefs(test.layout);
    prefs.printTableOfContents = true;
    prefs.tocHeading = L"Contents";
    prefs.numberPhysicalPagesOnly = test.physicalPagesOnly;
    prefs.tableOfContentsNpp = test.ownPage;
    EXPECT_EQ(Print(prefs), test.pages);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(int(pages.size()), test.pages);
    ASSERT_GE(pages[0].size(), 4u);
    EXPECT_EQ(pages[0][0], test.heading);
    std::vector<std::string> lines(pages[0].begin() + 1, pages[0].begin() + 4);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < test.lines.size(); ++i)
        expected.push_back("36 " + std::to_string(74 + 10 * int(i)) + " " + test.lines[i]);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentsTest, ::testing::ValuesIn(kContentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowFixture, ContentsOnlyPrintsTheContentsWithTheirPages)
{
    for (const char* title : {"Alpha", "Beta", "Gamma"})
        Add(title, SongText(title, 2));
    TCXPrefValues prefs = PagePrefs(1);
    prefs.tocHeading = L"Contents";
    EXPECT_EQ(Print(prefs, [](TPagePrinter& p) { p.tableOfContentsOnly = true; }), 4);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"120 52 Contents", "36 74 Alpha   ... 2",
                                                  "36 84 Beta   ... 3", "36 94 Gamma   ... 4"}));
    EXPECT_TRUE(printer->tableOfContentsOnly);
}

TEST_F(FlowFixture, AutoNumberingKeepsTheNumberOfAContinuedSong)
{
    // The large overflow title repeats the continued song's title with its
    // own number; the next song still gets the next number.
    Add("Alpha", SongText("Alpha", 30));
    Add("Beta", SongText("Beta", 2));
    TCXPrefValues prefs = PagePrefs(1);
    prefs.autoNumberSongs = true;
    prefs.printOverflowTitle = kOverflowTitleLarge;
    EXPECT_EQ(Print(prefs), 3);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][0], "200 36 1. Alpha");
    EXPECT_EQ(pages[1][0], "200 36 1. Alpha");
    // Under the repeated title and the (empty) subtitle's line: 66 - 10 + 30.
    EXPECT_EQ(pages[1][1], "36 94 Line 20");
    EXPECT_EQ(pages[2][0], "200 36 2. Beta");
}

TEST_F(FlowFixture, SmallOverflowTitleShowsTheNumber)
{
    Add("Alpha", SongText("Alpha", 30));
    TCXPrefValues prefs = PagePrefs(1);
    prefs.autoNumberSongs = true;
    Print(prefs);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1][0], "364 44 1. Alpha");
}

// --- Page ranges and the preview ---

TEST_F(FlowFixture, PageRangeSkipsAndStops)
{
    // Five one-page songs; pages 3 to 4 are drawn, and the later song is
    // only laid out.
    const char* titles[] = {"One", "Two", "Three", "Four", "Five"};
    for (const char* title : titles)
        Add(title, SongText(title, 2));
    info.fromPage = 3;
    info.toPage = 4;
    EXPECT_EQ(Print(PagePrefs(1)), 5);
    const auto pages = PageTexts(surface);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][0], "200 36 Three");
    EXPECT_EQ(pages[1][0], "200 36 Four");
    EXPECT_EQ(CountOf(surface, "page end"), 2u);
}

TEST_F(FlowFixture, PageRangeInsideALongSong)
{
    // A song over pages 1 to 3 and a later one: only page 2 is drawn; the
    // song stops when it reaches page 3.
    Add("Long", SongText("Long", 50));
    Add("Later", SongText("Later", 2));
    info.fromPage = info.toPage = 2;
    EXPECT_EQ(Print(PagePrefs(1)), 4);
    EXPECT_EQ(LinesPerPage(surface), (std::vector<int>{20}));
    EXPECT_EQ(PageTexts(surface)[0][1], "36 64 Line 20");
}

TEST_F(FlowFixture, PreviewDrawsOnlyTheRequestedPage)
{
    Add("Long", SongText("Long", 50));
    ASSERT_EQ(Print(PagePrefs(1)), 3);
    for (const std::uint32_t page : {3u, 1u}) {
        SCOPED_TRACE(page);
        info.preview = true;
        info.requestedPage = page;
        ASSERT_TRUE(printer->BeginDocument(&surface, &info));
        printer->CountPages(&surface, &info);
        info.requestedPage = page;
        surface.ClearLog();
        printer->RenderPages(&surface, &info);
        EXPECT_EQ(LinesPerPage(surface), (std::vector<int>{page == 3 ? 11 : 19}));
        printer->EndDocument(&surface, &info);
    }
}

// --- Footers and page numbers ---

TEST_F(FlowFixture, EachCellNumberedWithItsOwnFooter)
{
    // Two cells numbered as pages: each cell's footer stands under it, at
    // the cell's left edge, numbered 1, 2 on the first sheet and 3, 4 on the
    // second; the total is the last song's start cell + its cells + 2 × its
    // start page - 2 = 1 + 1 + 4 - 2.
    for (const char* title : {"Alpha", "Beta", "Gamma", "Delta"})
        Add(title, SongText(title, 2));
    TCXPrefValues prefs = PagePrefs(2);
    prefs.numberPhysicalPagesOnly = false;
    prefs.footer = L"%p/%n %P/%N";
    EXPECT_EQ(Print(prefs), 2);
    std::vector<std::string> footers;
    for (const auto& page : PageTexts(surface))
        for (const std::string& text : page)
            if (text.find('/') != std::string::npos)
                footers.push_back(text);
    EXPECT_EQ(footers, (std::vector<std::string>{"36 278 1/4 1/1", "227 278 2/4 1/1", "36 278 3/4 1/1",
                                                 "227 278 4/4 1/1"}));
}

TEST_F(FlowFixture, SongPagesInTheFooter)
{
    // A song over pages 1 and 2, then two of one page, the last running
    // over pages 4 and 5: its page count runs to the end of the book.
    Add("Alpha", SongText("Alpha", 30));
    Add("Beta", SongText("Beta", 2));
    Add("Gamma", SongText("Gamma", 30));
    TCXPrefValues prefs = PagePrefs(1);
    prefs.footer = L"%cPage %p of %n, %P of %N";
    EXPECT_EQ(Print(prefs), 5);
    std::vector<std::string> footers;
    for (const auto& page : PageTexts(surface))
        for (const std::string& text : page)
            if (text.find("Page ") != std::string::npos)
                footers.push_back(text);
    EXPECT_EQ(footers, (std::vector<std::string>{"200 278 Page 1 of 5, 1 of 2", "200 278 Page 2 of 5, 2 of 2",
                                                 "200 278 Page 3 of 5, 1 of 1", "200 278 Page 4 of 5, 1 of 2",
                                                 "200 278 Page 5 of 5, 2 of 2"}));
}

TEST_F(FlowFixture, NoFooterSwitch)
{
    Add("Alpha", SongText("Alpha", 2));
    TCXPrefValues prefs = PagePrefs(1);
    prefs.footer = L"%cPage %p";
    Print(prefs, [](TPagePrinter& p) { p.SetNoFooter(true); });
    EXPECT_EQ(Texts(surface), (std::vector<std::string>{"200 36 Alpha", "36 74 Line 1", "36 84 Line 2"}));
}

TEST_F(FlowFixture, ChorusMarkAcrossCells)
{
    // The chorus closes its mark at the foot of the first cell and opens a
    // new one under the small title of the next.
    std::string text = "{title: Long}\n{soc}\n";
    for (int i = 1; i <= 25; ++i)
        text += "Line " + std::to_string(i) + "\n";
    text += "{eoc}\n";
    Add("Long", text);
    TCXPrefValues prefs = PagePrefs(2);
    prefs.markChorus = kMarkLine;
    Print(prefs);
    EXPECT_EQ(surface.Log("line"), (std::vector<std::string>{"line 29 66 29 256", "line 220 56 220 116"}));
    EXPECT_EQ(PageTexts(surface)[0][20], "364 44 Long");
}

TEST_F(FlowFixture, StopAfterPageSuspendsAndResumes)
{
    Add("Long", SongText("Long", 30));
    printer = std::make_unique<TPagePrinter>(PagePrefs(1));
    printer->AddSong(folder.Song("Long.cho", songs[0].second, PagePrefs(1)));
    printer->StopAfterPage();
    ASSERT_TRUE(printer->BeginDocument(&surface, &info));
    printer->RenderPages(&surface, &info);
    std::vector<std::string> first = Texts(surface);
    EXPECT_EQ(first.back(), "36 254 Line 19");
    surface.ClearLog();
    printer->RenderPages(&surface, &info);
    ASSERT_FALSE(Texts(surface).empty());
    EXPECT_EQ(Texts(surface).front(), "36 44 Line 20");
}

// --- Chord grids ---

struct TGridBlockCase
{
    const char* name;
    std::int32_t layout;
    int grids;
    float marginRight;
    int y;                          // before the block
    std::vector<std::string> names; // each grid's name: "x baseline"
    int yAfter;
};

void PrintTo(const TGridBlockCase& test, std::ostream* out)
{
    *out << test.name;
}

// Grids between 0.5 inch (36) and 1 inch (72), 0.25 inch (18) apart, in a
// cell 328 wide. The name is centred on its square and stands one grid-font
// ascent below its top; the grid font is a sixth of the side.
const TGridBlockCase kGridBlockCases[] = {
    // Three fit at full size (3 × 90 <= 328): a row centred by
    // (328 - 270) / 2 = 29 at the cell's foot, 264 - 72; font 12, ascent 9.
    {"ThreeAtFullSize", 1, 3, 0.5f, 36, {"101 201", "191 201", "281 201"}, 264},
    // Five: at full size 3 a row (2 rows), at the smallest 6 (1 row); the
    // largest size with one row is 47 (pitch 65, 5 × 65 = 325); font 8,
    // ascent 6.
    {"FiveShrinkToOneRow", 1, 5, 0.5f, 36, {"60 223", "125 223", "190 223", "255 223", "320 223"}, 264},
    // Twelve: the smallest size gives 6 a row (2 rows), which only size 36
    // matches; font 6, ascent 4.
    {"TwelveInTwoRows",
     1,
     12,
     0.5f,
     36,
     {"56 196", "110 196", "164 196", "218 196", "272 196", "326 196", "56 232", "110 232", "164 232",
      "218 232", "272 232", "326 232"},
     264},
    // A cell 40 wide holds not even one grid of the smallest size: as large
    // as the cell is wide, one to a row; font 7 (6.6 rounded), ascent 5.
    {"NoneFitsAtTheSmallestSize", 1, 2, 4.5f, 36, {"56 189", "56 229"}, 264},
    // In a flowing column the grids follow the text (46 + 10).
    {"FlowingFollowTheText", 10, 3, 0.5f, 100, {"101 119", "191 119", "281 119"}, 182},
    // Without room for 90 % of the block in a discrete cell, the grids go
    // to the top of the next cell.
    {"NoRoomMovesToTheNextCell", 1, 3, 0.5f, 240, {"101 45", "191 45", "281 45"}, 108},
};

class GridBlockTest : public ::testing::TestWithParam<TGridBlockCase>
{
};

TEST_P(GridBlockTest, SizesAndPlacesTheGrids)
{
    const TGridBlockCase& test = GetParam();
    TCXPrefValues prefs = PagePrefs(test.layout);
    prefs.gridMinInches = 0.5f;
    prefs.gridMaxInches = 1.0f;
    prefs.gridSpacingInches = 0.25f;
    prefs.marginRightInches = test.marginRight;
    TRecordingSurface surface(SmallPage());
    TPrintInfo info;
    TPagePrinter printer(prefs);
    ASSERT_TRUE(printer.Begin(surface, info));
    printer.SetY(test.y);
    surface.ClearLog();

    std::vector<Cantabrix::TChordDef> chords;
    chords.reserve(std::size_t(test.grids));
    for (int i = 0; i < test.grids; ++i)
        chords.emplace_back(std::wstring(1, wchar_t(L'A' + i)), Cantabrix::TFrets{}, 1,
                            Cantabrix::kSourceUser);
    TChordSet set;
    for (const Cantabrix::TChordDef& chord : chords)
        set.insert(&chord);
    EXPECT_EQ(printer.ChordGrids(set), kOutputContinue);

    std::vector<std::string> names;
    for (const TRecordedText& text : surface.Texts())
        names.push_back(std::to_string(text.x) + " " + std::to_string(text.y));
    EXPECT_EQ(names, test.names);
    EXPECT_EQ(printer.Y(), test.yAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBlockTest, ::testing::ValuesIn(kGridBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
