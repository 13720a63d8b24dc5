#pragma once

// Draws one chord grid: the chord's name above, the strings and five fret
// lines, a hollow circle over each open string, a cross over each string not
// played, a dot in the row of each stopped fret, the finger numbers under the
// strings and the base fret left of the grid when it is above the nut.
//
// The page renderer's grid block, the slides and the custom chords editor's
// preview all draw through it. A painter is short-lived: Prepare it for a
// surface, font and colour, then call DrawGrid for each grid.

#include <cstdint>

#include "chords/ChordDef.h"
#include "platform/WinTypes.h"
#include "render/DrawingSurface.h"

class GridPainter
{
public:
    // Stores the surface, font and colour, sets the switches to their
    // defaults and measures the font (the previously selected font is
    // selected again afterwards).
    void Prepare(TDrawingSurface& surface, TFontHandle font, COLORREF color);

    // Draws the grid of the definition into the square whose top-left corner
    // is (x, y) and whose side is w. All arithmetic is integer; divisions
    // truncate toward zero.
    void DrawGrid(const Cantabrix::TChordDef& definition, int x, int y, int w);

    int Ascent() const { return mAscent; }
    int LineHeight() const { return mLineHeight; }

    // The grid sits one and a half lines in from the left of its square, and
    // the name is centred on the square; off: both start at the left edge.
    bool centred = true;
    // The name in do-re-mi spelling.
    bool doReMi = false;
    bool showName = true;

private:
    TDrawingSurface* mSurface = nullptr;
    TFontHandle mFont;
    COLORREF mColor = 0;
    std::int16_t mAscent = 0;
    std::uint16_t mLineHeight = 0;
};

// The custom chords editor's preview: fills the client rectangle with the
// background colour and, when a definition is given, draws it without its
// name into the largest square centred in the rectangle, with the grid font
// record at 9 points in black.
void DrawGridPreview(TDrawingSurface& surface, const RECT& client, COLORREF background,
                     const Cantabrix::TChordDef* definition, const LOGFONTW& gridLogFont);
