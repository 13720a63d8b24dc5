/*
 * Holds the one table of export formats, from which names are looked up and listed, and the test
 * for paper names.
 */
#include "cli/ExportFormats.h"

#include <string>

const std::vector<TExportFormat>& ExportFormats()
{
    // Built once and kept, because FindExportFormat returns pointers into it. Flags left out of a
    // row stay false.
    static const std::vector<TExportFormat> formats = {
        {"text", "plain text, chords over lyrics (\"Song Encoding\")", false},
        {"chordpro", "ChordPro, UTF-8 (reads back as the same songs)", false},
        {"html", "one HTML 4.01 page, styles from the HTML settings", false, true},
        {"rtf", "RTF document, Windows-1252, fonts from the printer settings", false, true},
        {"pdf", "PDF pages as the printer prints them (--paper, --pages)", true, true, true},
    };
    return formats;
}

bool IsPaperName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "a4" || lower == "letter";
}

// Compares exactly, so "PDF" finds nothing, unlike paper names.
const TExportFormat* FindExportFormat(std::string_view name)
{
    for (const TExportFormat& format : ExportFormats())
        if (name == format.name)
            return &format;
    return nullptr;
}
