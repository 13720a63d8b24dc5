#pragma once

// Helpers of the slide tests: a 1920 × 1080 screen at 96 dots per inch,
// slide settings whose fonts give round figures on the recording surface,
// and the texts drawn on one slide.
//
// Slide fonts at 96 dots per inch (the recording surface's metrics: a font
// of size e has characters e wide, ascent e × 8 / 10, line height e):
//   title    Arial 24 pt      e 32, ascent 25, a title line 48 (spacing 1.5)
//   subtitle Arial 18 pt      e 24
//   normal   Times 18 pt      e 24, ascent 19
//   chord    Arial 12 pt      e 16
//   comment  Arial 18 pt i    e 24
//   tab      Courier 18 pt    e 24
//   footer   Arial 12 pt      e 16, ascent 12
// Margins 10 % and 5 % of 1920 × 1080: one cell from (192, 54) to
// (1728, 1026). Two cells (column spacing 0.75 inch = 72): left edge 192 to
// 924, right 996 to 1728.

#include <string>
#include <vector>

#include "../render/PageFlowSupport.h"
#include "prefs/CXPrefs.h"
#include "render/RecordingSurface.h"

namespace SlideTest {

using PageTest::Font;
using PageTest::SongText;
using PageTest::TSongFolder;

inline TDeviceCaps Screen1080()
{
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 96;
    caps.horzRes = 1920;
    caps.vertRes = 1080;
    caps.bitsPixel = 32;
    return caps;
}

inline TCXPrefValues SlidePrefs(std::int32_t columns = 1)
{
    TCXPrefValues prefs = PageTest::PagePrefs(1);
    prefs.fsSongsPerPage = columns;
    prefs.marginHorzPercent = 10;
    prefs.marginVertPercent = 5;
    prefs.tabCharsPercent = 5;
    prefs.tabstopsMm.clear();
    prefs.fsFonts[kFontTitle] = Font(L"Arial", 240);
    prefs.fsFonts[kFontSubtitle] = Font(L"Arial", 180);
    prefs.fsFonts[kFontNormal] = Font(L"Times New Roman", 180);
    prefs.fsFonts[kFontChord] = Font(L"Arial", 120);
    prefs.fsFonts[kFontComment] = Font(L"Arial", 180, true);
    prefs.fsFonts[kFontGuitarComment] = Font(L"Arial", 180);
    prefs.fsFonts[kFontGrid] = Font(L"Arial", 120);
    prefs.fsFonts[kFontTab] = Font(L"Courier New", 180);
    prefs.fsFonts[kFontFooter] = Font(L"Arial", 120);
    for (int i = 0; i < kFontCount; ++i)
        prefs.fsColors[i] = RGB(255, 255, std::uint8_t(i));
    prefs.colorForeground = RGB(255, 255, 255);
    prefs.colorBackground = RGB(0, 0, 0);
    prefs.fsFooter.clear();
    prefs.blankFirst = false;
    prefs.blankBetweenSongs = false;
    prefs.blankLast = false;
    prefs.slideProjector = false;
    prefs.transition = 0;
    prefs.backgroundPicture.clear();
    prefs.printGrids = false;
    return prefs;
}

// The texts drawn since the log was cleared, as "x y text".
inline std::vector<std::string> Texts(const TRecordingSurface& surface)
{
    std::vector<std::string> texts;
    for (const std::string& line : surface.Log("text")) {
        std::string text = line.substr(5);
        const std::size_t quote = text.find('"');
        if (quote != std::string::npos && text.size() >= quote + 2)
            text = text.substr(0, quote) + text.substr(quote + 1, text.size() - quote - 2);
        texts.push_back(text);
    }
    return texts;
}

// The first drawn text that ends with the words.
inline std::string Find(const std::vector<std::string>& texts, const std::string& words)
{
    for (const std::string& text : texts)
        if (text.size() >= words.size() && text.compare(text.size() - words.size(), words.size(), words) == 0)
            return text;
    return {};
}

} // namespace SlideTest
