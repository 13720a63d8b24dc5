#pragma once
#include <cstddef>

namespace Cantabrix {

// One built-in row: frets from string 1 (lowest) to 6; 0 open, 1..13 row of the grid
// (row 1 is the base fret), 14 = string absent (u), 15 = not played (x).
// Built-in rows always carry source 1 and flag 0; the chord table sets those when it loads them.
struct TBuiltinChordRow
{
    const wchar_t* name;
    unsigned char frets[6];
    unsigned char baseFret;   // 0 and 1 both mean the nut
    unsigned char fingers[6]; // 0 = no finger shown
};

// Guitar rows (E A D G B E), in the order the table is loaded. A name may appear twice; the
// loader keeps the first row of a name.
extern const TBuiltinChordRow kSixStringRows[];
extern const std::size_t kSixStringRowCount; // 361

// Ukulele rows (G C E A, re-entrant); strings 5 and 6 are absent in every row.
extern const TBuiltinChordRow kFourStringRows[];
extern const std::size_t kFourStringRowCount; // 255

} // namespace Cantabrix
