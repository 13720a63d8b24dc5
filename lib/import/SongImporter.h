#pragma once

#include "import/ImportThresholds.h"
#include "platform/Path.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCXPrefValues;

// Why an import produced nothing.
enum class TImportFailure
{
    kNone,       // the last import produced a song
    kEmptyPath,  // no file name given
    kUnreadable, // the file is missing, not a regular file, or cannot be read
    kNoText,     // the source holds no text
    kNotText,    // the file is not text (a picture, a program, an archive)
    kError       // the conversion failed (out of memory and the like)
};

// Turns a song written as chord lines over lyric lines into ChordPro: each
// chord line is merged into the lyric line below it as inline [chords],
// tablature is wrapped in {start_of_tab}/{end_of_tab}, and a heading of
// directives plus an optional {comment} is written around the song.
//
// Callers construct the importer, assign the heading values and thresholds,
// call ImportFile or ImportText, and save the result with WriteFile.
class TSongImporter
{
public:
    // Results of ImportFile and ImportText.
    enum TResult : int32_t
    {
        kNothingImported = 0,
        kImported = 1,
        // Imported, but at least one chord line was recognised only by the
        // extended character set; the result deserves a look.
        kImportedCheck = 2
    };

    // Default thresholds and "Song Encoding" = "UTF-8".
    TSongImporter();
    explicit TSongImporter(const TImportThresholds& thresholds);
    // The eight "Import" settings and "Song Encoding" of a settings snapshot.
    explicit TSongImporter(const TCXPrefValues& prefs);
    TSongImporter(const TSongImporter&) = default;
    TSongImporter& operator=(const TSongImporter&) = default;
    virtual ~TSongImporter();

    // Converts a file, read and decoded as a song file is. The output is
    // replaced, not appended to. A source without a {title} of its own gets
    // the heading; an empty title becomes "*0* Imported song from file: "
    // followed by the file's name.
    int32_t ImportFile(const TPath& path);
    // Converts text held in memory (what a user typed or pasted), exactly as
    // ImportFile converts a file holding that text. sourceName stands in for
    // the file name of an untitled heading.
    int32_t ImportText(std::wstring_view text, std::wstring_view sourceName = {});

    // Writes the output as UTF-8 with a byte-order mark and CR LF line ends.
    // An existing file is replaced only once the new one is completely
    // written; false when that could not be done.
    bool WriteFile(const TPath& path) const;

    // The ChordPro text of the last import ("\n" line ends); empty after a
    // result of 0.
    const std::wstring& Output() const { return mOutput; }
    TImportFailure Failure() const { return mFailure; }
    // A sentence for the user saying why nothing was imported; empty after a
    // successful import.
    std::wstring FailureText() const;
    // 1-based line numbers of the source's chord lines that were recognised
    // only by the extended character set and so made the result 2.
    const std::vector<std::size_t>& DoubtfulChordLines() const { return mDoubtfulLines; }

    // Heading values and comment, assigned by the caller.
    std::wstring title;
    std::wstring subtitle;
    std::wstring artist;
    std::wstring copyright;
    std::wstring comment;
    bool commentBefore = false; // true: the {comment} goes before the song text
    std::wstring key;

    TImportThresholds thresholds;
    // "Song Encoding": how a file without a byte-order mark is decoded
    // (exactly "UTF-8" selects UTF-8, anything else the ANSI code page).
    std::wstring songEncoding = L"UTF-8";

private:
    // Converts the decoded source text (which it trims in place).
    int32_t Import(std::wstring& text, std::wstring_view sourceName);
    void WriteHeading(std::wstring_view sourceName);
    void WriteComment();
    int32_t Convert(std::wstring_view text);
    void Fail(TImportFailure failure, std::string detail = {});

    std::wstring mHeldChords; // a chord line waiting for the lyric line below it
    std::wstring mOutput;
    TImportFailure mFailure = TImportFailure::kNone;
    std::string mFailureDetail; // system error text, UTF-8
    std::vector<std::size_t> mDoubtfulLines;
};
