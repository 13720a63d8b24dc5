#pragma once

#include <string>

#include "platform/Path.h"
#include "prefs/CXPrefs.h"

// The style sheet an HTML export links by default ("CSS Link Name", usually
// "cx.css"). Nothing else writes it, so a page exported with the stored
// defaults would show bare text in a browser; the export writes one beside
// the page, made from the printer fonts and colours, so the page looks like
// the printout: chords set apart from lyrics, comments in italics, choruses
// marked the way "Mark Chorus" marks them on paper.

// The sheet's text (UTF-8, one rule per class of the page).
std::string MakeStyleSheet(const TCXPrefValues& prefs);

// Writes the linked sheet into the folder of the exported page when the
// link names a plain file there and no such file exists yet. A sheet the user
// keeps is never replaced. True when a sheet was written.
bool WriteLinkedStyleSheet(const TPath& page, const TCXPrefValues& prefs);
