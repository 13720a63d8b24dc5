#pragma once

// The program's string table: every user-visible text that has a number,
// looked up by that number. Texts are kept exactly as the program has always
// shown them; "%1", "%1!d!" and "%2" are placeholders.

#include <QString>
#include <QStringList>

// The text of a string-table entry; empty for an unknown number.
QString CxString(int id);

// The entry with its placeholders filled: "%1" or "%1!d!" (and "%2", ...)
// become the arguments in order.
QString CxFormat(int id, const QStringList& args);
QString CxFormat(int id, const QString& arg1);
QString CxFormat(int id, long long number);

// Fills the placeholders of any text the same way.
QString CxFillPlaceholders(const QString& text, const QStringList& args);

// The entries by name; the number stays the key of the table. A name
// "kFirst..." starts a run of entries read by offset. The last ones are not
// this program's own but come from the framework's table.
namespace CxStr {
inline constexpr int kAboutMenu = 101;              // "&About Cantabrix..."
inline constexpr int kSongsAvailable = 102;         // "Songs available (%1!d!):"
inline constexpr int kSongbookToPrint = 103;        // "Songbook (%1!d! songs to print):"
inline constexpr int kChooseSongsFolder = 104;      // "Please choose the folder where your song ..."
inline constexpr int kTextFilesFilter = 105;        // "Text Files (*.txt)|..."
inline constexpr int kHtmlFilesFilter = 106;        // "HTML Files (*.htm;*.html)|..."
inline constexpr int kSongbookFilesFilter = 107;    // "Songbook Files (*.sgb)|..."
inline constexpr int kProgramFilesFilter = 108;     // "Executable files (*.exe)|..."
inline constexpr int kImageFilesFilter = 109;       // "Image files (...)|..."
inline constexpr int kFullScreenViewTitle = 110;    // "Full Screen View"
inline constexpr int kOptionsTitle = 111;           // "Options"
inline constexpr int kPrintCaption = 112;           // "&Print..."
inline constexpr int kSaveTextCaption = 113;        // "&Save Text..."
inline constexpr int kSaveHtmlCaption = 114;        // "&Save HTML..."
inline constexpr int kImportedSongs = 115;          // "Successfully imported %1!d! song(s). ..."
inline constexpr int kImportManyFiles = 116;        // "You have selected more than one file ..."
inline constexpr int kStillPrinting = 117;          // "Cantabrix is still printing songs ..."
inline constexpr int kSaveChordProCaption = 118;    // "&Save ChordPro..."
inline constexpr int kSongbookEmpty = 119;          // "Songbook (no songs selected to print):"
inline constexpr int kFontSettingsTitle = 124;      // "%1 Font Settings"
inline constexpr int kCopyFontSettings = 125;       // "Copy font settings (except color) from %1 ..."
inline constexpr int kFullScreenTab = 126;          // "Full Screen"
inline constexpr int kPrinterTab = 127;             // "Printer"
inline constexpr int kPrimaryDisplay = 128;         // "%1 (Primary Display)"
inline constexpr int kToKeyMenu = 129;              // "To &Key"
inline constexpr int kTransposeByKeyHint = 131;     // "Right-click on a song in the print list ..."
inline constexpr int kKeyNotSet = 132;              // "The key signature has not been set ..."
inline constexpr int kCustomChords = 140;           // "Custom Chords"
inline constexpr int kDataValueKey = 141;           // "Key"
inline constexpr int kDataValueValue = 142;         // "Value"
inline constexpr int kDataValueUsage = 143;         // "Usage"
inline constexpr int kMarginsInches = 145;          // "Margins\n(inches):"
inline constexpr int kMarginsMm = 146;              // "Margins\n(mm):"
inline constexpr int kInches = 147;                 // "inches"
inline constexpr int kMillimetres = 148;            // "mm"
inline constexpr int kTransitionNone = 150;         // "None"
inline constexpr int kTransitionBlend = 151;        // "Alpha blend"
inline constexpr int kTransitionWipeDown = 152;     // "Wipe top to bottom"
inline constexpr int kTransitionWipeRight = 153;    // "Wipe left to right"
inline constexpr int kTransitionWipeDiagonal = 154; // "Wipe diagonal"
inline constexpr int kFirstLayout = 160;            // "One discrete cell per page", then the layouts
inline constexpr int kFirstFontRole = 170;          // "Song title", then the roles of TFontIndex
inline constexpr int kNewChord = 179;               // "New chord"
inline constexpr int kFirstMarking = 180;           // "No marking", then the chorus markings
inline constexpr int kLastMarking = 188;            // "Line with single tab indent"
inline constexpr int kSongsFolderUnreadable = 201;  // "Cantabrix was unable to access your song ..."
inline constexpr int kScanProblem = 202;            // "Cantabrix encountered a problem while scanning ..."
inline constexpr int kPrintProblem = 203;           // "Cantabrix encountered a problem while printing."
inline constexpr int kSongbookOpenProblem = 204;    // "... a problem while opening your songbook file."
inline constexpr int kImportCheck = 205;            // "Cantabrix might not have imported this file ..."
inline constexpr int kOptionsSaveFailed = 206;      // "Cantabrix was unable to save your options ..."
inline constexpr int kOptionsLoadFailed = 207;      // "Cantabrix was unable to load your options ..."
inline constexpr int kNothingImported = 208;        // "Cantabrix was not able to import any songs ..."
inline constexpr int kEditorNotFound = 209;         // "Cantabrix was unable to find the specified ..."
inline constexpr int kSaveBeforeExit = 211;         // "You have not saved your songbook. ..."
inline constexpr int kNewSongFailed = 212;          // "Cantabrix was unable to create a new song file. ..."
inline constexpr int kScanProblemFile = 213;        // "... with the following file:\n%1"
inline constexpr int kFirstDestination = 250;       // "Printer", then the destinations (250-254)
inline constexpr int kSaveRtfCaption = 280;         // "Save &RTF..."
inline constexpr int kRtfFilesFilter = 281;         // "RTF Files (*.rtf)|..."
inline constexpr int kChordProFilesFilter = 282;    // "ChordPro Files (...)|..."
inline constexpr int kNewVersion = 301;             // "A new version of Cantabrix is available. ..."
inline constexpr int kFirstColumn = 400;            // "Song", then "Key" and "Artist" (400-402)
inline constexpr int kAppName = 57344;              // "Cantabrix"
inline constexpr int kInternalError = 61704;        // "Internal application error."
inline constexpr int kEnterInteger = 61712;         // "Enter an integer."
inline constexpr int kEnterNumber = 61713;          // "Enter a number."
inline constexpr int kEnterIntegerBetween = 61714;  // "Enter an integer between %1 and %2."
inline constexpr int kEnterNumberBetween = 61715;   // "Enter a number between %1 and %2."
inline constexpr int kEnterByte = 61718;            // "Enter an integer between 0 and 255."
} // namespace CxStr
