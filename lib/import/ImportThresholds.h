#pragma once

#include <cstdint>

class TCXPrefValues;

// The "Import" settings that steer the line tests of the chords-over-lyrics
// converter. A default-constructed set holds the converter's own defaults;
// the programs overwrite all eight from the settings record (where "Rhythm
// Notes" defaults to on).
struct TImportThresholds
{
    bool rhythmNotes = false;    // "Rhythm Notes"
    uint8_t tabDashesWithin = 4; // "Tab Dashes Within"
    uint8_t tabDashesMin = 4;    // "Tab Dashes Min"
    uint8_t tabDigitsMin = 1;    // "Tab Digits Min"
    uint8_t tabNotesMin = 1;     // "Tab Notes Min"
    uint8_t tabNotesMax = 255;   // "Tab Notes Max"
    uint8_t tabStrokesMin = 0;   // "Tab Strokes Min"
    uint8_t tabStrokesMax = 255; // "Tab Strokes Max"

    static TImportThresholds FromPrefs(const TCXPrefValues& prefs);

    bool operator==(const TImportThresholds&) const = default;
};
