#pragma once

// Command and control numbers of the main window. Menus, accelerators,
// buttons and popups share one QAction per command (TCommandActions); its
// object name is CommandObjectName(id), and every control of the window
// carries ControlObjectName(id), so tests and the features that plug into the
// window find them by number.

#include <QString>

namespace CxCmd {
// File
inline constexpr int kNewSongFile = 3051;
inline constexpr int kEditSong = 3012;
inline constexpr int kDeleteSong = 3060;
inline constexpr int kImportSong = 3026;
inline constexpr int kRevealSongs = 3058;
inline constexpr int kRescanSongs = 3046;
inline constexpr int kNewSongbook = 57600;
inline constexpr int kOpenSongbook = 57601;
inline constexpr int kSaveSongbook = 57603;
inline constexpr int kSaveSongbookAs = 57604;
inline constexpr int kPageSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kPrintContentsOnly = 3024;
inline constexpr int kExit = 2;
// Options
inline constexpr int kSetSongsPath = 2025;
inline constexpr int kLayout1Cell = 2001;
inline constexpr int kLayout2Cells = 2002;
inline constexpr int kLayout4Cells = 2003;
inline constexpr int kLayout1Column = 2023;
inline constexpr int kLayout2Columns = 2024;
inline constexpr int kHelpPageLayout = 3031;
inline constexpr int kPrintChords = 2004;
inline constexpr int kNoPrintChords = 2005;
inline constexpr int kTransposeMinus3 = 2007;
inline constexpr int kTransposeMinus2 = 2008;
inline constexpr int kTransposeMinus1 = 2009;
inline constexpr int kTransposeNone = 2010;
inline constexpr int kTransposePlus1 = 2011;
inline constexpr int kTransposePlus2 = 2012;
inline constexpr int kTransposePlus3 = 2013;
inline constexpr int kTransposeOther = 2019;
inline constexpr int kOutputPrinter = 2020;
inline constexpr int kOutputHtml = 2021;
inline constexpr int kOutputText = 2022;
inline constexpr int kOutputChordPro = 2027;
inline constexpr int kOutputRtf = 2028;
inline constexpr int kFontsBigger = 3069;
inline constexpr int kFontsSmaller = 3070;
inline constexpr int kFontsPrinter = 3067;
inline constexpr int kFontsFullScreen = 3068;
inline constexpr int kSaveOptionsSettings = 3027;
inline constexpr int kLoadOptionsSettings = 3028;
inline constexpr int kOptionsGeneral = 3001;
inline constexpr int kOptionsChordsGrids = 3002;
inline constexpr int kOptionsPrinter = 3003;
inline constexpr int kOptionsHtml = 3004;
inline constexpr int kOptionsFullScreen = 3005;
inline constexpr int kOptionsDataValues = 3006;
inline constexpr int kCustomChords = 3047;
// View
inline constexpr int kFullScreen = 3015;
inline constexpr int kInstantFullScreen = 3049;
inline constexpr int kPerformanceView = 3080;
// Help
inline constexpr int kHelpContents = 57670;
inline constexpr int kHelpSearch = 3025;
inline constexpr int kHelpIndex = 57666;
inline constexpr int kFormattingCodesHelp = 3065;
inline constexpr int kHelpPage = 3022;
inline constexpr int kHomePage = 3023;
inline constexpr int kReleaseNotes = 3064;
inline constexpr int kAbout = 57664;
// Accelerator only
inline constexpr int kSelectAll = 3062;
// The "To Key" items: kKeyMenuFirstCommand (4000) + index, up to 4100.
inline constexpr int kToKeyLast = 4100;

// Half-steps of a transposition command 2007 to 2013.
constexpr int TransposeAmount(int command)
{
    return command - kTransposeNone;
}
} // namespace CxCmd

namespace CxCtl {
inline constexpr int kSongList = 1000;
inline constexpr int kPrintList = 1001;
inline constexpr int kAdd = 1002;
inline constexpr int kRemove = 1003;
inline constexpr int kRemoveAll = 1004;
inline constexpr int kMoveUp = 1005;
inline constexpr int kMoveDown = 1006;
inline constexpr int kAddAll = 1007;
inline constexpr int kPrintListLabel = 1019;
inline constexpr int kSongListLabel = 1020;
inline constexpr int kMiniPreview = 1040;
inline constexpr int kOutputCombo = 1158;
inline constexpr int kOutputLabel = 1159;
inline constexpr int kFullScreenButton = 3015;
inline constexpr int kPrintButton = 57607;
// Not of the original dialog: the filter box above the song list.
inline constexpr int kFilterBox = 1201;
inline constexpr int kFilterLabel = 1202;
// Dialog 144, "Transpose Song".
inline constexpr int kTransposeEdit = 1038;
} // namespace CxCtl

inline QString CommandObjectName(int id)
{
    return QStringLiteral("cmd%1").arg(id);
}

inline QString ControlObjectName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}
