#pragma once

#include <QString>

// The importer's own string table. The main window has its own; the two
// programs share no user-interface code.
enum TImporterStringId : int
{
    kIdsAboutMenu = 101,    // "&About the Importer..."
    kIdsHelpMenu = 102,     // "&Help"
    kIdsFileFilter = 105,   // save dialog filter, "name|patterns|...||"
    kIdsOpenFilter = 106,   // open dialog filter
    kIdsFileMenu = 107,     // "&File"
    kIdsOpenMenu = 108,     // "&Open..."
    kIdsSaveMenu = 109,     // "&Save Song"
    kIdsAboutText = 120,    // the about box's text under the version
    kIdsNoTitle = 200,      // the title is empty
    kIdsSaveFailed = 201,   // %1 the file, %2 the reason
    kIdsOpenFailed = 202,   // %1 the file, %2 the reason
    kIdsOpenTooLarge = 203, // %1 the file
    kIdsSaved = 210,        // status line; %1 the file's name
    kIdsOpened = 211,       // status line; %1 the file's name
    kIdsExitQuestion = 250, // the Exit button
    kIdsAppTitle = 57344    // "Cantabrix Importer": program, message box caption, about box
};

// The text of a string; empty for an unknown number.
QString ImporterString(int id);

// Turns a filter list of the form "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
// into the name filters of a file dialog. "*.*" matches every file, as it
// does in the list's original form, so it becomes "*".
QStringList FileDialogFilters(const QString& filterList);
