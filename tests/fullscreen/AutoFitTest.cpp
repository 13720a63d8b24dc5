// "Auto Fit": the size a song gets (measured on the recording surface, whose
// characters are as wide as the font is high), and on real fonts that no
// text of any example song runs off a slide at two common screen sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QImage>

#include "SlideTestSupport.h"
#include "fullscreen/AutoFit.h"
#include "fullscreen/SlideShow.h"
#include "render/MeasureCacheSurface.h"
#include "render/qt/QtSurface.h"

using namespace SlideTest;

namespace {

TFitLine Plain(int characters)
{
    return {std::wstring(std::size_t(characters), L'x'), {}, false};
}

// Lines on the recording surface at 96 dpi: the normal font of 18 points
// has characters 24 wide, of 15 points 20, of 12 points 16.
struct FitCase
{
    const char* name;
    std::vector<TFitLine> lines;
    int width;
    int tenths;
};

class AutoFitSize : public ::testing::TestWithParam<FitCase>
{
};

} // namespace

TEST_P(AutoFitSize, IsTheLargestAtWhichEveryLineFits)
{
    const FitCase& c = GetParam();
    TCXPrefValues prefs = SlidePrefs(1);
    prefs.autoFitMinPoints = 12;
    TRecordingSurface surface(Screen1080());
    TAutoFit fit(prefs, surface);
    EXPECT_EQ(c.tenths, fit.FitTenths(c.lines, c.width));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoFitSize,
    ::testing::Values(FitCase{"FitsAtTheSetSize", {Plain(10), Plain(30)}, 800, 180},
                      // 40 characters of 20 are 800 wide; at 16 points (21) 840.
                      FitCase{"LongestLineDecides", {Plain(10), Plain(40), Plain(5)}, 800, 150},
                      // Even 16-unit characters make 1600: the floor, and the line wraps.
                      FitCase{"NeverBelowTheFloor", {Plain(100)}, 800, 120},
                      FitCase{"NoLines", {}, 800, 180}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(AutoFit, ChordsWiderThanTheirSyllablesNeedRoom)
{
    TCXPrefValues prefs = SlidePrefs(1);
    prefs.autoFitMinPoints = 8;
    TRecordingSurface surface(Screen1080());
    TAutoFit fit(prefs, surface);
    TFitLine words = Plain(30);
    TFitLine chords = words;
    for (std::size_t at = 0; at < 30; at += 2)
        chords.chords.push_back({L"Cmaj7", at});
    EXPECT_GT(fit.WidestLine({chords}, 180), fit.WidestLine({words}, 180));
    EXPECT_LT(fit.FitTenths({chords}, 800), fit.FitTenths({words}, 800));
    // Chords alone stand side by side.
    TFitLine alone;
    alone.chords = {{L"Am", 0}, {L"G", 0}};
    EXPECT_GT(fit.WidestLine({alone}, 180), 0);
}

TEST(AutoFit, GathersTheLinesAsTheSlidesGetThem)
{
    TCXPrefValues prefs = SlidePrefs(1);
    TSongFolder folder;
    const TSongFile song = folder.Song("s.cho",
                                       "{title: T}\n[G]Amazing [D]grace\nno chords here\n[Am] [G]\n"
                                       "{sot}\ne|--3--|\n{eot}\n",
                                       prefs);
    const std::vector<TFitLine> lines = CollectFitLines(song, prefs);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(L"Amazing grace", lines[0].text);
    ASSERT_EQ(2u, lines[0].chords.size());
    EXPECT_EQ(L"D", lines[0].chords[1].name);
    EXPECT_EQ(8u, lines[0].chords[1].position);
    EXPECT_TRUE(lines[1].chords.empty());
    EXPECT_EQ(2u, lines[2].chords.size());
    EXPECT_TRUE(lines[3].tab);

    TSongFile words(song);
    words.SetPrintChords(false);
    for (const TFitLine& line : CollectFitLines(words, prefs))
        EXPECT_TRUE(line.chords.empty());
}

// --- Every example song on real fonts ---

namespace {

// Counts texts that run off the slide, whatever their alignment.
class TClipCheck : public TMeasureCacheSurface
{
public:
    TClipCheck(TDrawingSurface& inner, int width) : TMeasureCacheSurface(inner), mWidth(width) {}
    void TextOut(int x, int y, std::wstring_view text) override
    {
        const int w = TextExtent(text);
        int left = x;
        switch (TextAlign() & kAlignHorizontalMask) {
        case kAlignRight:
            left = x - w;
            break;
        case kAlignCenter:
            left = x - w / 2;
            break;
        default:
            break;
        }
        if (left < 0 || left + w > mWidth)
            clipped.push_back(std::string(text.begin(), text.end()));
        ++pieces;
        TMeasureCacheSurface::TextOut(x, y, text);
    }
    std::vector<std::string> clipped;
    int pieces = 0;

private:
    int mWidth;
};

TCXPrefValues BigFonts()
{
    TCXPrefValues prefs = SlidePrefs(1);
    // Sizes for a large hall: too large for many lines of the examples.
    prefs.fsFonts[kFontTitle] = Font(L"Arial", 480);
    prefs.fsFonts[kFontSubtitle] = Font(L"Arial", 400);
    prefs.fsFonts[kFontNormal] = Font(L"Times New Roman", 440);
    prefs.fsFonts[kFontChord] = Font(L"Arial", 400);
    prefs.fsFonts[kFontComment] = Font(L"Arial", 400, true);
    prefs.fsFonts[kFontTab] = Font(L"Courier New", 300);
    prefs.fsFonts[kFontFooter] = Font(L"Arial", 240);
    prefs.autoFitMinPoints = 12;
    prefs.printChords = true;
    return prefs;
}

struct TDrawn
{
    std::vector<std::string> clipped; // texts that ran off a slide
    int pieces = 0;                   // texts drawn: a wrapped line makes more
};

TDrawn Draw(const TCXPrefValues& prefs, const std::filesystem::path& file, QSize size)
{
    TSlideShow show(prefs);
    show.AddSong(TSongFile(TPath(file.wstring()), prefs));
    show.Complete(size.width(), size.height());
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    TQtSurface qt(image);
    TClipCheck surface(qt, size.width());
    show.Move(TSlideShow::kMoveFirst, surface);
    for (int slide = 0; slide < 50; ++slide) {
        image.fill(Qt::black);
        show.Render(surface, true);
        if (show.OnLast())
            break;
        show.Move(TSlideShow::kMoveNext, surface);
    }
    show.End();
    return {surface.clipped, surface.pieces};
}

} // namespace

TEST(AutoFit, NoTextOfTheExampleSongsRunsOffASlide)
{
    const std::filesystem::path examples = std::filesystem::path(CX_SOURCE_DIR) / "examples" / "songs";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        files.push_back(entry.path());
    ASSERT_GE(files.size(), 10u);
    std::sort(files.begin(), files.end());

    for (const QSize size : {QSize(1280, 720), QSize(1024, 768)}) {
        int piecesFitted = 0;
        int piecesWrapped = 0;
        for (const auto& file : files) {
            SCOPED_TRACE(file.filename().string() + " at " + std::to_string(size.width()));
            TCXPrefValues prefs = BigFonts();
            prefs.autoFit = true;
            const TDrawn fitted = Draw(prefs, file, size);
            EXPECT_TRUE(fitted.clipped.empty())
                << fitted.clipped.size() << " texts, the first: " << fitted.clipped.front();
            piecesFitted += fitted.pieces;
            prefs.autoFit = false;
            piecesWrapped += Draw(prefs, file, size).pieces;
        }
        // At the set size lines break in pieces; fitted, they show whole.
        EXPECT_LT(piecesFitted, piecesWrapped) << size.width();
    }
}

TEST(AutoFit, OneSizeForAllSlidesOfASong)
{
    TCXPrefValues prefs = BigFonts();
    prefs.autoFit = true;
    TSongFolder folder;
    std::string text = "{title: Long}\n";
    for (int i = 0; i < 30; ++i)
        text += "[G]short " + std::to_string(i) + "\n";
    text += "[C]one line that is [G]much wider than the [D]others in this [Em]song\n";
    TSlideShow show(prefs);
    show.AddSong(folder.Song("long.cho", text, prefs));
    show.AddSong(folder.Song("short.cho", "{title: Short}\n[G]short\n", prefs));
    show.Complete(1280, 720);
    QImage image(1280, 720, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    TQtSurface surface(image);
    show.Move(TSlideShow::kMoveFirst, surface);
    show.Render(surface, true);
    const int fitted = show.Renderer().FittedTenths(0);
    EXPECT_LT(fitted, 440);
    EXPECT_GE(fitted, 120);
    int slides = 1;
    while (!show.OnLast()) {
        show.Move(TSlideShow::kMoveNext, surface);
        show.Render(surface, true);
        ++slides;
    }
    EXPECT_GT(slides, 2);
    EXPECT_EQ(fitted, show.Renderer().FittedTenths(0));
    // The next song is measured for itself and keeps the set size.
    EXPECT_EQ(440, show.Renderer().FittedTenths(1));
    show.End();
}
