// The measuring cache in front of a drawing surface: widths are kept per font
// record and text, everything else passes through.

#include <gtest/gtest.h>

#include "render/MeasureCacheSurface.h"
#include "render/RecordingSurface.h"

namespace {

LOGFONTW Record(int height)
{
    LOGFONTW record;
    record.lfHeight = height;
    SetFaceName(record, L"Arial");
    return record;
}

TEST(MeasureCache, KeepsWidthsPerFontRecordAndText)
{
    TRecordingSurface inner;
    TMeasureCacheSurface cache(inner, 3);
    cache.SelectFont(cache.CreateFont(Record(-10)));
    EXPECT_EQ(cache.TextExtent(L"abc"), 30);
    EXPECT_EQ(cache.TextExtent(L"abc"), 30);
    EXPECT_EQ(cache.Hits(), 1u);

    // Another size measures anew; a font made again from the same record
    // finds the width it had.
    cache.SelectFont(cache.CreateFont(Record(-20)));
    EXPECT_EQ(cache.TextExtent(L"abc"), 60);
    cache.SelectFont(cache.CreateFont(Record(-10)));
    EXPECT_EQ(cache.TextExtent(L"abc"), 30);
    EXPECT_EQ(cache.Hits(), 2u);
    EXPECT_EQ(cache.Misses(), 2u);

    // Full: the cache starts again rather than grow.
    EXPECT_EQ(cache.TextExtent(L"d"), 10);
    EXPECT_EQ(cache.TextExtent(L"ef"), 20);
    EXPECT_EQ(cache.TextExtent(L"abc"), 30);
    EXPECT_EQ(cache.Misses(), 5u);
    EXPECT_EQ(cache.TextExtent(L""), 0);
}

TEST(MeasureCache, PassesDrawingThrough)
{
    TRecordingSurface inner;
    TMeasureCacheSurface cache(inner);
    const TFontHandle font = cache.CreateFont(Record(-12));
    cache.SelectFont(font);
    EXPECT_EQ(inner.CurrentFont(), font);
    cache.SetTextAlign(kAlignBaseline | kAlignRight);
    cache.SetTextColor(RGB(1, 2, 3));
    cache.TextOut(5, 6, L"x");
    cache.SelectPen(TPen{kPenDot, 1, 0});
    cache.MoveTo(1, 2);
    cache.LineTo(3, 4);
    cache.Rectangle(1, 2, 3, 4);
    cache.Ellipse(1, 2, 3, 4, true);
    cache.FillRectAlpha(1, 2, 3, 4, 0, 9);
    cache.StartPage();
    cache.EndPage();
    EXPECT_EQ(inner.Log(), (std::vector<std::string>{"font Arial -12", "align right baseline",
                                                     "color #010203", "text 5 6 \"x\"", "pen 2 1 #000000",
                                                     "line 1 2 3 4", "rect 1 2 3 4", "ellipse 1 2 3 4 filled",
                                                     "fill 1 2 3 4 #000000 9", "page start", "page end"}));
    EXPECT_EQ(cache.TextMetrics().ascent, 9);
    EXPECT_EQ(cache.DeviceCaps().logPixelsX, 72);
}

} // namespace
