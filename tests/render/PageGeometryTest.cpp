// Cell rectangles, margins, fonts and the y cursor at the start of a cell.

#include <functional>

#include <gtest/gtest.h>

#include "tests/render/RenderTestSupport.h"

using namespace RenderTest;

namespace {

// A letter-size printer at 600 dots per inch with an unprintable edge of
// 1/8 inch: sheet 5100 × 6600, printable 4950 × 6450 from (75, 75).
TDeviceCaps Printer600()
{
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalWidth = 5100;
    caps.physicalHeight = 6600;
    caps.physicalOffsetX = caps.physicalOffsetY = 75;
    caps.horzRes = 4950;
    caps.vertRes = 6450;
    return caps;
}

// A display: no sheet, so the printable size stands for it.
TDeviceCaps Display96()
{
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 96;
    caps.horzRes = 800;
    caps.vertRes = 600;
    return caps;
}

TDeviceCaps Letter72()
{
    return TRecordingSurface().DeviceCaps();
}

struct TCellCase
{
    const char* name;
    TDeviceCaps (*caps)();
    std::int32_t layout;
    int cell;
    std::function<void(TCXPrefValues&)> settings;
    RECT expected;
};

void Spacing2nd(TCXPrefValues& prefs)
{
    prefs.columnSpacing2ndInches = 0.5f;
}

// Default margins and column spacing are 0.75 inch (450 units at 600 dpi).
// Outer edges: top and left 450 - 75 = 375, bottom 6600 - 450 - 75 = 6075,
// right 5100 - 450 - 75 = 4575. Inner edges, centred on the printable
// area: (4950 - 450) / 2 = 2250, (450 + 4950) / 2 = 2700,
// (6450 - 450) / 2 = 3000, (450 + 6450) / 2 = 3450.
const TCellCase kCellCases[] = {
    {"OneCell", Printer600, 1, 0, nullptr, {375, 375, 4575, 6075}},
    {"OneColumn", Printer600, 10, 0, nullptr, {375, 375, 4575, 6075}},
    {"TwoCellsLeft", Printer600, 2, 0, nullptr, {375, 375, 2250, 6075}},
    {"TwoCellsRight", Printer600, 2, 1, nullptr, {2700, 375, 4575, 6075}},
    // "Column Spacing 2nd Inches" 0.5 moves only the right cell's left edge.
    {"TwoCellsRightSecondSpacing", Printer600, 2, 1, Spacing2nd, {3000, 375, 4575, 6075}},
    {"TwoCellsLeftSecondSpacing", Printer600, 2, 0, Spacing2nd, {375, 375, 2250, 6075}},
    {"TwoColumnsIgnoreSecondSpacing", Printer600, 20, 1, Spacing2nd, {2700, 375, 4575, 6075}},
    {"PraiseChartsStyleIgnoresSecondSpacing",
     Printer600,
     2,
     1,
     [](TCXPrefValues& p) {
         Spacing2nd(p);
         p.printLikePraiseCharts = true;
     },
     {2700, 375, 4575, 6075}},
    // The column spacing is both gaps of four cells.
    {"FourCellsTopLeft", Printer600, 4, 0, nullptr, {375, 375, 2250, 3000}},
    {"FourCellsTopRight", Printer600, 4, 1, nullptr, {2700, 375, 4575, 3000}},
    {"FourCellsBottomLeft", Printer600, 4, 2, nullptr, {375, 3450, 2250, 6075}},
    {"FourCellsBottomRight", Printer600, 4, 3, nullptr, {2700, 3450, 4575, 6075}},
    // A display has no offsets: margins from the edges of its 800 × 600.
    {"DisplayOneCell", Display96, 1, 0, nullptr, {72, 72, 728, 528}},
    // Margins of 5 inches on 612 × 792: the left edge (360) passes the right
    // (252) and becomes 0; top 360 and bottom 432 stay.
    {"MarginsCrossHorizontally",
     Letter72,
     1,
     0,
     [](TCXPrefValues& p) {
         p.marginLeftInches = p.marginRightInches = 5.0f;
         p.marginTopInches = p.marginBottomInches = 5.0f;
     },
     {0, 360, 252, 432}},
    // Edges beyond the sheet: an inverted right or bottom edge becomes the
    // printable width or height.
    {"MarginsBeyondTheSheet",
     Letter72,
     1,
     0,
     [](TCXPrefValues& p) {
         p.marginLeftInches = p.marginTopInches = 1.0f;
         p.marginRightInches = 10.0f;
         p.marginBottomInches = 12.0f;
     },
     {0, 0, 612, 792}},
};

void PrintTo(const TCellCase& test, std::ostream* out)
{
    *out << test.name;
}

class CellRectangleTest : public ::testing::TestWithParam<TCellCase>
{
};

TEST_P(CellRectangleTest, MatchesTheLayout)
{
    const TCellCase& test = GetParam();
    TCXPrefValues prefs = DefaultPrefs();
    prefs.songsPerPage = test.layout;
    if (test.settings)
        test.settings(prefs);
    TRecordingSurface surface(test.caps());
    TPrintInfo info;
    TTestPrinter printer(prefs);
    ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
    EXPECT_EQ(printer.StartCellAt(test.cell), test.expected.top);
    const RECT& cell = printer.Cell();
    EXPECT_EQ(cell.left, test.expected.left);
    EXPECT_EQ(cell.top, test.expected.top);
    EXPECT_EQ(cell.right, test.expected.right);
    EXPECT_EQ(cell.bottom, test.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellRectangleTest, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<TCellCase>& info) { return info.param.name; });

TEST(CellTest, UnknownLayoutKeepsTheRectangle)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.songsPerPage = 1;
    TRecordingSurface surface(Printer600());
    TPrintInfo info;
    TTestPrinter printer(prefs);
    ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
    printer.StartCell();
    printer.songsPerPage = 3;
    printer.StartCell();
    EXPECT_EQ(printer.Cell().left, 375);
    EXPECT_EQ(printer.Cell().right, 4575);
}

TEST(CellTest, DiscreteCellsStartAtTheTopFlowingColumnsKeepTheCursor)
{
    for (const std::int32_t layout : {2, 20}) {
        TCXPrefValues prefs = DefaultPrefs();
        prefs.songsPerPage = layout;
        TRecordingSurface surface(Printer600());
        TPrintInfo info;
        TTestPrinter printer(prefs);
        ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
        EXPECT_EQ(printer.StartCell(), 375); // a fresh cell
        EXPECT_EQ(printer.Y(), 375);
        printer.SetY(2000); // a song ended in the middle of the cell
        printer.StartCell();
        EXPECT_EQ(printer.Y(), layout == 2 ? 375 : 2000) << "layout " << layout;
    }
}

TEST(CellTest, CountingPassRecordsWhereASongStarts)
{
    TempFile file("{title: One}\nHello\n");
    TCXPrefValues prefs = DefaultPrefs();
    prefs.songsPerPage = 2;
    TSongFile song(file.Path(), prefs);
    TRecordingSurface surface(Printer600());
    TPrintInfo info;
    TTestPrinter printer(prefs);
    printer.AddSong(song);
    ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
    printer.mCountingPass = true;
    printer.StartCellAt(1);
    const TSongFileTOC& entry = *printer.Songs().front();
    EXPECT_EQ(entry.startPage, 1);
    EXPECT_EQ(entry.startCell, 1);
    // Once the song has used a cell its start stays.
    printer.Songs().front()->cellsUsed = 1;
    printer.StartCellAt(0);
    EXPECT_EQ(entry.startCell, 1);
}

struct TFontCase
{
    int dpi;
    std::int32_t tenths;
    std::int32_t height;
};

TEST(FontHeightTest, TenthsOfAPointBecomeDeviceUnits)
{
    const TFontCase cases[] = {
        {600, 120, -100}, {96, 120, -16}, {600, 110, -92}, {96, 110, -15}, {72, 100, -10}, {300, -120, -50},
    };
    for (const TFontCase& c : cases)
        EXPECT_EQ(DeviceFontHeight(c.tenths, c.dpi), c.height) << c.tenths << " at " << c.dpi;
}

TEST(FontHeightTest, DocumentFontsAreMadeAndMeasuredForTheDevice)
{
    TCXPrefValues prefs = LayoutPrefs();
    prefs.printerFonts[kFontNormal] = Font(L"Times New Roman", 120);
    TDeviceCaps caps = Printer600();
    TRecordingSurface surface(caps);
    surface.SetExternalLeading(1); // a tenth of the size
    TPrintInfo info;
    TTestPrinter printer(prefs);
    ASSERT_NE(printer.BeginDocument(&surface, &info), 0);
    // 12 points at 600 dpi: -100, ascent 80, descent 20, leading 10.
    EXPECT_EQ(printer.mAscent[kFontNormal], 80);
    EXPECT_EQ(printer.mLineHeight[kFontNormal], 110);
    // The chord font, 8 points: -67 (66.67 rounded), ascent 53.
    EXPECT_EQ(printer.mAscent[kFontChord], 53);
    EXPECT_EQ(printer.mLineHeight[kFontChord], 67 + 6);
    const auto fonts = surface.Log("font");
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "font Times New Roman -100"), fonts.end());
    // The font selected before measuring is selected again.
    EXPECT_EQ(surface.CurrentFont(), nullptr);
}

} // namespace
