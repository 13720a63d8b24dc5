#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Path.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

// An export as the command line asks for it: the songs in songbook order,
// each with its own transposition and print-chords flag already set.
struct TExportJob
{
    std::vector<TSongFile> songs;
    TPath output;
    // The settings the writer works with: the user's, as the main program
    // starts with them. Their "Print Table of Contents" is on when --toc was
    // given.
    TCXPrefValues prefs;
    // --toc was given. Formats whose main-program export has no table of
    // contents (plain text) write one only then.
    bool tableOfContents = false;
    // --toc-only: the table of contents without the songs.
    bool tableOfContentsOnly = false;
    // Formats that print pages: --paper (empty: the locale's paper) and
    // --pages (0 and 0: every page).
    std::string paper;
    std::uint32_t fromPage = 0;
    std::uint32_t toPage = 0;
    // The songbook's name, for formats that carry a document title (PDF);
    // empty when songs were given one by one.
    std::wstring title;
};

// One export format. To add a format, append an entry to the table in
// ExportFormats.cpp and its writer to ExportWriters.cpp.
struct TExportFormat
{
    const char* name;        // the --format value
    const char* description; // one line for --help
    // The format draws its pages with Qt (PDF): it is written by the export
    // program, which starts a QGuiApplication for it. The others are written
    // by the tool itself, without loading Qt.
    bool needsQt;
    // The format can write its table of contents alone (--toc-only).
    bool writesTableOfContentsOnly = false;
    // The format prints pages (--paper, --pages).
    bool printsPages = false;
};

const std::vector<TExportFormat>& ExportFormats();
// nullptr for a name that no format has.
const TExportFormat* FindExportFormat(std::string_view name);

// True for the paper names --paper takes ("A4", "Letter", in any case).
bool IsPaperName(std::string_view name);

// Writes the job in a format that needs no Qt; false with a one-line reason
// in `error`.
bool WriteExport(const TExportFormat& format, const TExportJob& job, std::string& error);

// Writes the job in a format drawn with Qt, starting a QGuiApplication
// (offscreen) for it. Only the export program (cantabrix-export) has this.
bool WriteQtExport(const TExportFormat& format, const TExportJob& job, int& argc, char** argv,
                   std::string& error);
