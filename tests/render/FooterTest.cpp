// The footer's three blocks and the watermark on the small page of
// PageFlowSupport.h. The footer area of one cell per page is the bottom
// margin across the margins, (36, 264, 364, 300); the footer font has
// characters 8 wide, ascent 6 and line height 8, so the first baseline is
// min(300, 264 + 6 + 8) = 278.

#include <cmath>
#include <cstdio>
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

struct TFooterCase
{
    const char* name;
    std::wstring format;
    std::vector<std::string> drawn;
};

void PrintTo(const TFooterCase& test, std::ostream* out)
{
    *out << test.name;
}

std::wstring Repeat(wchar_t c, int n)
{
    return std::wstring(std::size_t(n), c);
}

const TFooterCase kFooterCases[] = {
    // Three narrow blocks: each at its anchor, nothing wraps.
    {"ThreeBlocks", L"%lLeft%cMid%rRight", {"36 278 Left", "200 278 Mid", "364 278 Right"}},
    // A single centre or right block is drawn across the whole area.
    {"CentreOnly", L"%cPage %p", {"200 278 Page 1"}},
    {"RightOnly", L"%rPage %p", {"364 278 Page 1"}},
    {"LeftOnly", L"Page %p", {"36 278 Page 1"}},
    {"Empty", L"", {}},
    // Left and right, 240 each in 328: they overlap by 152 (124 to 276)
    // and each gives up 76, so both wrap inside 164 at their blanks.
    {"LeftAndRightCollide",
     L"%l" + Repeat(L'A', 14) + L" " + Repeat(L'B', 15) + L"%r" + Repeat(L'C', 14) + L" " + Repeat(L'D', 15),
     {"36 278 " + std::string(14, 'A'), "36 286 " + std::string(15, 'B'), "364 278 " + std::string(14, 'C'),
      "364 286 " + std::string(15, 'D')}},
    // Left (36 to 236) and centre (160 to 240) overlap by 76: the left block
    // gives up 38 (its edge at 198) and wraps; the centre block shrinks by
    // 38 on each side and, unbreakable, stays whole on the middle.
    {"LeftAndCentreCollide",
     L"%l" + Repeat(L'A', 12) + L" " + Repeat(L'B', 12) + L"%c" + Repeat(L'C', 10),
     {"36 278 " + std::string(12, 'A'), "36 286 " + std::string(12, 'B'), "200 278 " + std::string(10, 'C')}},
};

class FooterTest : public ::testing::TestWithParam<TFooterCase>
{
};

TEST_P(FooterTest, DrawsTheBlocks)
{
    const TFooterCase& test = GetParam();
    TCXPrefValues prefs = PagePrefs();
    prefs.footer = test.format;
    TRecordingSurface surface(SmallPage());
    TPrintInfo info;
    TPagePrinter printer(prefs);
    ASSERT_TRUE(printer.Begin(surface, info));
    surface.ClearLog();
    printer.DrawFooter(RECT{36, 264, 364, 300});
    EXPECT_EQ(Texts(surface), test.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, FooterTest, ::testing::ValuesIn(kFooterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Footer, PraiseChartsRuleAndDisplayBaseline)
{
    TCXPrefValues prefs = PagePrefs();
    prefs.footer = L"%lX";
    prefs.printLikePraiseCharts = true;
    TRecordingSurface surface(SmallPage());
    TPrintInfo info;
    TPagePrinter printer(prefs);
    ASSERT_TRUE(printer.Begin(surface, info));
    surface.ClearLog();
    printer.DrawFooter(RECT{36, 264, 364, 300});
    EXPECT_EQ(surface.Log("line"), (std::vector<std::string>{"line 36 270 364 270"}));

    // On a display an area too low for a line keeps the text one comment
    // line's descent above its bottom: 270 + 8 - 10.
    TDeviceCaps display = SmallPage();
    display.physicalWidth = display.physicalHeight = 0;
    TRecordingSurface screen(display);
    prefs.printLikePraiseCharts = false;
    TPagePrinter onScreen(prefs);
    ASSERT_TRUE(onScreen.Begin(screen, info));
    screen.ClearLog();
    onScreen.DrawFooter(RECT{36, 264, 364, 270});
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"36 268 X"}));
}

// --- Watermark ---

struct TImage
{
    double x = 0, y = 0, w = 0, h = 0;
};

std::vector<TImage> Images(const TRecordingSurface& surface)
{
    std::vector<TImage> images;
    for (const std::string& line : surface.Log("image")) {
        TImage image;
        const std::size_t close = line.rfind('"');
        std::sscanf(line.c_str() + close + 1, "%lf %lf %lf %lf", &image.x, &image.y, &image.w, &image.h);
        images.push_back(image);
    }
    return images;
}

TEST(Watermark, NegativePositionsCountFromTheFarEdges)
{
    // X -20 mm with W 50 mm: the right edge 20 mm (56.69 units) from the
    // sheet's right edge; Y 10 mm, H 30 mm. A preview adds the offsets to
    // positive positions, printing does not.
    TDeviceCaps caps = SmallPage();
    caps.physicalOffsetX = caps.physicalOffsetY = 10;
    caps.horzRes = 380;
    caps.vertRes = 280;
    const double mm = 72.0 / 25.4;
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview);
        TCXPrefValues prefs = PagePrefs();
        prefs.watermark = L"/pictures/mark.png";
        prefs.watermarkXMm = -20;
        prefs.watermarkYMm = 10;
        prefs.watermarkWMm = 50;
        prefs.watermarkHMm = 30;
        TRecordingSurface surface(caps);
        TPrintInfo info;
        info.preview = preview;
        TPagePrinter printer(prefs);
        printer.AddSong(TSongFile(TPath(L"/nonexistent/song.cho"), prefs));
        ASSERT_TRUE(printer.BeginDocument(&surface, &info));
        printer.RenderPages(&surface, &info);
        const std::vector<TImage> images = Images(surface);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0].x + images[0].w, 400 - 20 * mm, 0.01);
        EXPECT_NEAR(images[0].w, 50 * mm, 0.01);
        EXPECT_NEAR(images[0].y, 10 * mm + (preview ? 10 : 0), 0.01);
        EXPECT_NEAR(images[0].h, 30 * mm, 0.01);
    }
}

TEST(Watermark, OnlyOnDrawnPagesAndWithTranslucentGraphics)
{
    // Three pages (three songs, one cell each); only page 2 is printed. The
    // counting pass and the skipped pages draw no picture.
    TSongFolder folder;
    TCXPrefValues prefs = PagePrefs();
    prefs.watermark = L"/pictures/mark.png";
    prefs.watermarkWMm = prefs.watermarkHMm = 10;
    for (const bool translucent : {true, false}) {
        TPagePrinter printer(prefs);
        for (const char* name : {"a", "b", "c"})
            printer.AddSong(folder.Song(std::string(name) + ".cho", SongText(name, 2), prefs));
        printer.SetTranslucentGraphics(translucent);
        TRecordingSurface surface(SmallPage());
        TPrintInfo info;
        info.fromPage = info.toPage = 2;
        ASSERT_TRUE(printer.BeginDocument(&surface, &info));
        EXPECT_EQ(printer.CountPages(&surface, &info), 3);
        EXPECT_TRUE(surface.Log("image").empty());
        printer.RenderPages(&surface, &info);
        printer.EndDocument(&surface, &info);
        EXPECT_EQ(surface.Log("image").size(), translucent ? 1u : 0u);
    }
}

} // namespace
