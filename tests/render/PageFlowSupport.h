#pragma once

// Helpers of the page flow, song block, footer and grid tests: a small page
// whose figures are easy to add up on the recording surface, a printer that
// shows its internal steps, songs written into a temporary folder, and the
// drawn texts split by page.
//
// The small page: 400 × 300 units at 72 dots per inch, no unprintable edge,
// margins of half an inch, so one cell runs from (36, 36) to (364, 264).
// Two cells (column spacing 0.75 inch = 54): (36, 36, 173, 264) and
// (227, 36, 364, 264). Fonts (the recording surface's metrics: a font of
// size e has characters e wide, ascent e × 8 / 10 and line height e):
//   title     Arial 20      ascent 16, line height 20, a title line 30
//   subtitle  Arial 15      ascent 12, line height 15
//   normal    Times 10      ascent 8,  line height 10
//   chord     Arial 8       ascent 6,  line height 8
//   comment   Arial 10 i    ascent 8,  line height 10
//   guitar    Arial 10      ascent 8,  line height 10
//   tab       Courier 10
//   footer    Arial 8       ascent 6,  line height 8
// The footer is empty unless a test sets one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/RecordingSurface.h"
#include "render/SongPrinter.h"
#include "song/SongFile.h"

namespace PageTest {

inline LOGFONTW Font(const wchar_t* face, int tenths, bool italic = false)
{
    LOGFONTW font;
    font.lfHeight = tenths;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    SetFaceName(font, face);
    return font;
}

inline TDeviceCaps SmallPage()
{
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 72;
    caps.horzRes = caps.physicalWidth = 400;
    caps.vertRes = caps.physicalHeight = 300;
    caps.bitsPixel = 24;
    return caps;
}

inline TCXPrefValues PagePrefs(std::int32_t layout = 1)
{
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.songsPerPage = layout;
    prefs.marginTopInches = prefs.marginBottomInches = 0.5f;
    prefs.marginLeftInches = prefs.marginRightInches = 0.5f;
    prefs.columnSpacingInches = 0.75f;
    prefs.columnSpacing2ndInches = 0.0f;
    prefs.titleSpacingLines = 1.5f;
    prefs.lyricSpacingLines = 1.0f;
    prefs.chordSpacingLines = 1.0f;
    prefs.printerFonts[kFontTitle] = Font(L"Arial", 200);
    prefs.printerFonts[kFontSubtitle] = Font(L"Arial", 150);
    prefs.printerFonts[kFontNormal] = Font(L"Times New Roman", 100);
    prefs.printerFonts[kFontChord] = Font(L"Arial", 80);
    prefs.printerFonts[kFontComment] = Font(L"Arial", 100, true);
    prefs.printerFonts[kFontGuitarComment] = Font(L"Arial", 100);
    prefs.printerFonts[kFontGrid] = Font(L"Arial", 80);
    prefs.printerFonts[kFontTab] = Font(L"Courier New", 100);
    prefs.printerFonts[kFontFooter] = Font(L"Arial", 80);
    for (COLORREF& color : prefs.printerColors)
        color = 0;
    prefs.printerColors[kFontNormal] = RGB(0, 0, 128);
    prefs.footer.clear();
    prefs.watermark.clear();
    prefs.printOverflowTitle = kOverflowTitleSmall;
    prefs.autoNumberSongs = false;
    prefs.printTableOfContents = false;
    prefs.nppBetweenSongs = false;
    prefs.tableOfContentsNpp = false;
    prefs.numberPhysicalPagesOnly = true;
    prefs.printLikePraiseCharts = false;
    prefs.wrapTitles = false;
    prefs.parseComments = true;
    prefs.markChorus = kMarkNone;
    prefs.markGuitarComment = kMarkNone;
    prefs.tabCharsInches = 0.25f; // 18 units
    prefs.thickLineWidthPoints = 2;
    prefs.SetDataValue(kKeyFormatTitle, L"%c%t");
    prefs.SetDataValue(kKeyFormatSubtitle, L"%c%s");
    return prefs;
}

// Shows the internal steps of the renderer.
class TPagePrinter : public TSongPrinter
{
public:
    using TSongPrinter::DrawTextBlock;
    using TSongPrinter::kBlockCentre;
    using TSongPrinter::kBlockLeft;
    using TSongPrinter::kBlockRight;
    using TSongPrinter::NextCell;
    using TSongPrinter::TSongPrinter;

    // A document begun on the surface with the first cell open, text at the
    // baseline, as a rendering pass has it when the first song starts.
    bool Begin(TDrawingSurface& surface, TPrintInfo& info)
    {
        if (BeginDocument(&surface, &info) == 0)
            return false;
        surface.SetTextAlign(kAlignBaseline | kAlignLeft);
        StartCell();
        return true;
    }
    void SetY(int y) { mY = y; }
    void SelectFont(TFontIndex element) { mSurface->SelectFont(mFonts[element]); }
    int AscentOf(TFontIndex element) const { return mAscent[element]; }
    int LineHeightOf(TFontIndex element) const { return mLineHeight[element]; }
    void StopAfterPage() { mStopAfterPage = true; }
};

// Song files in a fresh temporary folder, removed with the object.
class TSongFolder
{
public:
    TSongFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-flow-test-XXXXXX";
        if (char* dir = ::mkdtemp(pattern.data()))
            mFolder = dir;
    }
    ~TSongFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    TSongFolder(const TSongFolder&) = delete;
    TSongFolder& operator=(const TSongFolder&) = delete;

    // Writes the text (UTF-8) as a song file and reads it as a song.
    TSongFile Song(const std::string& name, const std::string& text, const TCXPrefValues& prefs)
    {
        const std::string path = mFolder + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return TSongFile(TPath(DecodeUtf8(path)), prefs);
    }

private:
    std::string mFolder;
};

// "{title: T}" and the lyric lines "<prefix> 1" to "<prefix> n".
inline std::string SongText(const std::string& title, int lines, const std::string& prefix = "Line",
                            const std::string& extra = "")
{
    std::string text = "{title: " + title + "}\n" + extra;
    for (int i = 1; i <= lines; ++i)
        text += prefix + " " + std::to_string(i) + "\n";
    return text;
}

// The texts drawn on each page that was started, as "x y text".
inline std::vector<std::vector<std::string>> PageTexts(const TRecordingSurface& surface)
{
    std::vector<std::vector<std::string>> pages;
    for (const std::string& line : surface.Log()) {
        if (line == "page start") {
            pages.emplace_back();
        } else if (line.compare(0, 5, "text ") == 0) {
            if (pages.empty())
                pages.emplace_back(); // drawn outside any page: shows up as an extra page
            std::string text = line.substr(5);
            // text <x> <y> "<text>" -> <x> <y> <text>
            const std::size_t quote = text.find('"');
            if (quote != std::string::npos && text.size() >= quote + 2)
                text = text.substr(0, quote) + text.substr(quote + 1, text.size() - quote - 2);
            pages.back().push_back(text);
        }
    }
    return pages;
}

// Runs the four printing steps over the songs.
inline int PrintAll(TSongPrinter& printer, TRecordingSurface& surface, TPrintInfo& info)
{
    if (printer.BeginDocument(&surface, &info) == 0)
        return -1;
    const int total = printer.CountPages(&surface, &info);
    surface.ClearLog();
    printer.RenderPages(&surface, &info);
    printer.EndDocument(&surface, &info);
    return total;
}

} // namespace PageTest
