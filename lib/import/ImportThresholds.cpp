/*
 * Copies the import settings one by one from a preferences record into a separate set of
 * thresholds.
 */
#include "import/ImportThresholds.h"

#include "prefs/CXPrefs.h"

TImportThresholds TImportThresholds::FromPrefs(const TCXPrefValues& prefs)
{
    // Starts with the struct's defaults; a field not assigned below would silently keep its own.
    TImportThresholds t;
    t.rhythmNotes = prefs.rhythmNotes;
    t.tabDashesWithin = prefs.tabDashesWithin;
    t.tabDashesMin = prefs.tabDashesMin;
    t.tabDigitsMin = prefs.tabDigitsMin;
    t.tabNotesMin = prefs.tabNotesMin;
    t.tabNotesMax = prefs.tabNotesMax;
    t.tabStrokesMin = prefs.tabStrokesMin;
    t.tabStrokesMax = prefs.tabStrokesMax;
    return t;
}
