#pragma once

#include <optional>
#include <string>

#include "cli/Cli.h"
#include "prefs/CXPrefs.h"
#include "song/Library.h"

// The songs folder options shared by list and export.
struct TSongsFolderOptions
{
    std::string folder;          // --songs; empty: the "Songs Path" setting
    std::optional<bool> recurse; // --recurse / --no-recurse; unset: "Songs Path Recurse"

    // Declares --songs, --recurse and --no-recurse, kept here.
    void AddTo(TOptionParser& parser);
};

// The settings as the main program starts with them: a snapshot of the
// user's settings with the all-songs transposition back at 0.
TCXPrefValues StartupSettings();

// Scans the songs folder into the library. Returns kExitOk, or kExitFailure
// after a message when the folder is missing or cannot be read. A subfolder
// that cannot be read is named in a warning and the scan goes on; it sets
// `skippedFolders` when given.
int ScanSongsFolder(const TSongsFolderOptions& options, TCXPrefValues& prefs, TSongLibrary& library,
                    bool* skippedFolders = nullptr);
