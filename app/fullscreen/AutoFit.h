#pragma once

// "Auto Fit": the largest size at which a song's lines show whole on a
// slide. Between the set size (the slide fonts) and a floor ("Auto Fit Min
// Points"), each song gets the largest normal-font size at which every lyric
// line, with its chords pushed apart as the line layout pushes them, fits the
// width of the slide's column; all nine slide fonts scale with it, so a song
// keeps one size on all its slides. A song that does not fit even at the
// floor is shown at the floor, and its long lines wrap at a blank with their
// chords over their syllables, as on paper.
//
// The song's lines are gathered once; each size tried only measures them.

#include <cstddef>
#include <string>
#include <vector>

#include "prefs/CXPrefs.h"
#include "render/DrawingSurface.h"

class TSongFile;

struct TFitLine
{
    struct TChord
    {
        std::wstring name;     // as displayed
        std::size_t position;  // characters of the lyric before it
    };
    std::wstring text;
    std::vector<TChord> chords;
    bool tab = false; // measured in the tab font, and never wrapped
};

// The body lines of the song as the slide renderer would get them (chords
// only where the song's "Print Chords" shows them).
std::vector<TFitLine> CollectFitLines(const TSongFile& song, const TCXPrefValues& prefs);

class TAutoFit
{
public:
    // The slide fonts of the settings, measured on the surface.
    TAutoFit(const TCXPrefValues& prefs, TDrawingSurface& surface);

    // The normal font's size in tenths of a point for the lines in a column
    // of the width (device units).
    int FitTenths(const std::vector<TFitLine>& lines, int width);
    // Whether every line fits at the size.
    bool Fits(const std::vector<TFitLine>& lines, int width, int tenths);
    // The widest line at the size, device units.
    int WidestLine(const std::vector<TFitLine>& lines, int tenths);

    int SetTenths() const { return mSetTenths; }
    int FloorTenths() const { return mFloorTenths; }

    // The nine slide font records at a size of the normal font.
    static void ScaleFonts(const TCXPrefValues& prefs, int tenths, LOGFONTW (&fonts)[kFontCount]);

private:
    int LineWidth(const TFitLine& line);

    const TCXPrefValues& mPrefs;
    TDrawingSurface& mSurface;
    int mSetTenths = 0;
    int mFloorTenths = 0;
    int mMinGap = 0;
    TFontHandle mNormal;
    TFontHandle mChord;
    TFontHandle mTab;
    int mSpacerWidth = 0;
};
