// One chord grid on the recording surface. A font of lfHeight -12 has a line
// height h of 12 and an ascent a of 9. A grid of side 100 at (0, 0) then
// has g = 100 - 36 = 64; centred, its left edge is x0 = 18 and its top line
// t = 18. Six strings: W = 64 - 64 % 5 = 60, s = 12; H = 64, frets every
// 16; dot radius r = 64 / 14 = 4, half a fret q = 8. Four strings:
// W = 64 - 64 % 3 = 63, s = 21. Finger numbers stand at t + H + h = 94.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/GridPainter.h"
#include "render/RecordingSurface.h"

using Cantabrix::TChordDef;
using Cantabrix::TFrets;

namespace {

TChordDef Chord(const wchar_t* name, TFrets frets, int baseFret, std::vector<int> fingers = {})
{
    TChordDef chord(name, frets, std::uint8_t(baseFret), Cantabrix::kSourceUser);
    for (std::size_t i = 0; i < fingers.size(); ++i)
        chord.SetFinger(int(i), std::uint8_t(fingers[i]));
    return chord;
}

struct TGridCase
{
    const char* name;
    TChordDef chord;
    std::function<void(GridPainter&)> switches;
    std::vector<std::string> log;
};

void PrintTo(const TGridCase& test, std::ostream* out)
{
    *out << test.name;
}

const std::vector<std::string> kSixStrings = {"line 18 18 18 82", "line 30 18 30 82", "line 42 18 42 82",
                                              "line 54 18 54 82", "line 66 18 66 82", "line 78 18 78 82",
                                              "line 18 18 78 18", "line 18 34 78 34", "line 18 50 78 50",
                                              "line 18 66 78 66", "line 18 82 78 82"};

std::vector<std::string> Transcript(std::vector<std::string> head, const std::vector<std::string>& lines,
                                    std::vector<std::string> marks, std::vector<std::string> tail)
{
    head.insert(head.end(), lines.begin(), lines.end());
    head.insert(head.end(), marks.begin(), marks.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<std::string> kOpening = {"align center baseline", "font Arial -12", "color #0000ff",
                                           "pen 0 0 #0000ff"};
const std::vector<std::string> kClosing = {"pen 0 0 #000000", "font default", "align left top"};

std::vector<TGridCase> GridCases()
{
    std::vector<TGridCase> cases;
    // x32010 with fingers 3, 2 and 1: a cross and two circles above the nut
    // (centred half a fret above it, t - q = 10), dots in rows 3, 2 and 1
    // (centred at t + (2f - 1) q: 58, 42, 26).
    cases.push_back(
        {"SixStringC", Chord(L"C", {15, 3, 2, 0, 1, 0}, 1, {0, 3, 2, 0, 1, 0}), nullptr,
         Transcript(Transcript(kOpening, {"text 50 9 \"C\""}, {}, {}), kSixStrings,
                    {"line 14 6 22 14", "line 22 6 14 14", "ellipse 26 54 34 62 filled", "text 30 94 \"3\"",
                     "ellipse 38 38 46 46 filled", "text 42 94 \"2\"", "ellipse 50 6 58 14",
                     "ellipse 62 22 70 30 filled", "text 66 94 \"1\"", "ellipse 74 6 82 14"},
                    kClosing)});
    // A ukulele shape at the fifth fret: four strings 21 apart, the base fret
    // right-aligned at x0 - W / 5 = 18 - 12 = 6 on the baseline t + a = 27.
    cases.push_back(
        {"FourStringsWithBaseFret", Chord(L"C6", {1, 1, 1, 3, 14, 14}, 5), nullptr,
         Transcript(Transcript(kOpening, {"text 50 9 \"C6\""}, {}, {}),
                    {"line 18 18 18 82", "line 39 18 39 82", "line 60 18 60 82", "line 81 18 81 82",
                     "line 18 18 81 18", "line 18 34 81 34", "line 18 50 81 50", "line 18 66 81 66",
                     "line 18 82 81 82"},
                    {"ellipse 14 22 22 30 filled", "ellipse 35 22 43 30 filled", "ellipse 56 22 64 30 filled",
                     "ellipse 77 54 85 62 filled", "align right baseline", "text 6 27 \"5\""},
                    kClosing)});
    // Not centred: the grid starts at the square's left edge and the name
    // stands over the grid's middle, g / 2 = 32. A string the instrument
    // lacks gets no mark; the name is spelt in do-re-mi.
    std::vector<std::string> shifted;
    for (const std::string& line : kSixStrings) {
        int x1, y1, x2, y2;
        std::sscanf(line.c_str(), "line %d %d %d %d", &x1, &y1, &x2, &y2);
        shifted.push_back("line " + std::to_string(x1 - 18) + " " + std::to_string(y1) + " " +
                          std::to_string(x2 - 18) + " " + std::to_string(y2));
    }
    cases.push_back(
        {"UncentredWithoutTheAbsentString", Chord(L"A", {14, 0, 2, 2, 2, 0}, 1),
         [](GridPainter& p) {
             p.centred = false;
             p.doReMi = true;
         },
         Transcript(Transcript(kOpening, {"text 32 9 \"La\""}, {}, {}), shifted,
                    {"ellipse 8 6 16 14", "ellipse 20 38 28 46 filled", "ellipse 32 38 40 46 filled",
                     "ellipse 44 38 52 46 filled", "ellipse 56 6 64 14"},
                    kClosing)});
    // No name, and base fret 1 draws no number.
    cases.push_back(
        {"WithoutName", Chord(L"E", {0, 2, 2, 1, 0, 0}, 1), [](GridPainter& p) { p.showName = false; },
         Transcript(kOpening, kSixStrings,
                    {"ellipse 14 6 22 14", "ellipse 26 38 34 46 filled", "ellipse 38 38 46 46 filled",
                     "ellipse 50 22 58 30 filled", "ellipse 62 6 70 14", "ellipse 74 6 82 14"},
                    kClosing)});
    return cases;
}

class GridPainterTest : public ::testing::TestWithParam<TGridCase>
{
};

TEST_P(GridPainterTest, DrawsTheGeometry)
{
    const TGridCase& test = GetParam();
    TRecordingSurface surface;
    LOGFONTW record;
    record.lfHeight = -12;
    SetFaceName(record, L"Arial");
    GridPainter painter;
    painter.Prepare(surface, surface.CreateFont(record), RGB(0, 0, 255));
    EXPECT_EQ(painter.LineHeight(), 12);
    EXPECT_EQ(painter.Ascent(), 9);
    if (test.switches)
        test.switches(painter);
    surface.ClearLog();
    painter.DrawGrid(test.chord, 0, 0, 100);
    EXPECT_EQ(surface.Log(), test.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridPainterTest, ::testing::ValuesIn(GridCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridPainter, PrepareRestoresTheSelectedFont)
{
    TRecordingSurface surface;
    LOGFONTW a;
    a.lfHeight = -10;
    SetFaceName(a, L"Times New Roman");
    LOGFONTW b = a;
    b.lfHeight = -20;
    const TFontHandle selected = surface.CreateFont(a);
    surface.SelectFont(selected);
    GridPainter painter;
    painter.Prepare(surface, surface.CreateFont(b), 0);
    EXPECT_EQ(surface.CurrentFont(), selected);
    EXPECT_EQ(painter.LineHeight(), 20);
}

TEST(GridPainter, EditorPreviewFillsAndCentresTheSquare)
{
    // 9 points at 72 dots per inch: h = 9, a = 7. The square of side 100
    // sits in the middle of 200 × 100: (50, 0). g = 100 - 27 = 73, so the
    // grid's top line is at 0 + int(1.5 × 9) = 13, its left edge at
    // 50 + 13 = 63, and there is no name.
    TRecordingSurface surface;
    LOGFONTW grid;
    grid.lfHeight = 80;
    SetFaceName(grid, L"Arial");
    const TChordDef chord = Chord(L"G", {3, 2, 0, 0, 0, 3}, 1);
    DrawGridPreview(surface, RECT{0, 0, 200, 100}, RGB(255, 255, 255), &chord, grid);
    ASSERT_FALSE(surface.Log().empty());
    EXPECT_EQ(surface.Log().front(), "fill 0 0 200 100 #ffffff 255");
    EXPECT_TRUE(surface.Log("text").empty());
    EXPECT_EQ(surface.Log("font").front(), "font Arial -9");
    EXPECT_EQ(surface.Log("line").front(), "line 63 13 63 85");

    surface.ClearLog();
    DrawGridPreview(surface, RECT{0, 0, 200, 100}, RGB(255, 255, 255), nullptr, grid);
    EXPECT_EQ(surface.Log(), (std::vector<std::string>{"fill 0 0 200 100 #ffffff 255"}));
}

} // namespace
