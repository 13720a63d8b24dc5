#pragma once

// Writing a whole songbook to one of the four text formats, the same way for
// every caller (the main window's output job and the command-line tool), so
// that a file written from the window and one written by the tool from the
// same songbook are byte for byte alike.

#include <atomic>
#include <string>
#include <vector>

#include "platform/Path.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

enum class TSongbookFileFormat
{
    PlainText, // TSongPlaintexter, encoding from "Song Encoding"
    ChordPro,  // TChordProOutput, always UTF-8
    Html,      // TSongHTMLer
    Rtf        // RTFOutput, chord rows measured in the printer fonts on the screen
};

struct TSongbookFileOptions
{
    // Plain text has no table of contents of its own; the command-line tool
    // writes one before the songs when asked for.
    bool plainTextContents = false;
    // The table of contents without the songs (HTML and RTF; the other
    // writers ignore it).
    bool tableOfContentsOnly = false;
    // Set by another thread to stop the export before the next song; the
    // export then fails with the reason "cancelled" and writes nothing.
    const std::atomic<bool>* abort = nullptr;
};

// Writes the songs (each copied with its own transposition, print flags and
// "Auto Space") in list order with the settings. The file is first written
// beside the target and takes its place only when complete, so a failed
// export leaves an existing file as it was. False with a one-line reason in
// *error.
bool WriteSongbookFile(TSongbookFileFormat format, const std::vector<TSongFile>& songs,
                       const TCXPrefValues& prefs, const TPath& output, const TSongbookFileOptions& options,
                       std::string& error);
