#pragma once

#include <cstdint>
#include <optional>

#include "chords/ChordMap.h"
#include "prefs/CXPrefs.h"
#include "song/ChordSet.h"
#include "song/SongFile.h"

// Result codes of the visitor operations.
inline constexpr int kOutputNoText = 0;   // Output found no text to walk
inline constexpr int kOutputDone = 1;     // walk read the text to its end
inline constexpr int kOutputContinue = 2; // go on
inline constexpr int kOutputPageFull = 3; // page or slide full; the walk can be resumed

// How a comment is set apart ({ci}, {cb}, {highlight}). A destination that
// cannot show the style writes a plain comment.
enum class TCommentStyle
{
    Italic,
    Box,
    Highlight
};

// Named sections of a song ({sov}/{eov}, {sob}/{eob}). Their lines are
// reported as any other lines; the boundaries only let a destination mark
// the section.
enum class TSongSection
{
    Verse,
    Bridge
};

// A songbook entry: the full song plus what the page renderer learns about
// where it was laid out. AddSong sets the three fields to 0.
class TSongFileTOC : public TSongFile
{
public:
    explicit TSongFileTOC(const TSongFile& song) : TSongFile(song) {}

    uint16_t startPage = 0; // sheet on which the song begins; 0 = not recorded
    uint8_t cellsUsed = 0;  // cells or columns the song occupies; 0 = not started
    uint8_t startCell = 0;  // cell of the start page in which the song begins, from 0
};

// The output visitor. The song reader calls one operation per element it meets,
// in text order; each returns 2 to go on, 3 when the page (or slide) is full
// (the reader keeps its place so that ContinueOutput resumes the walk), and
// anything else to stop.
//
// Every output takes a snapshot of the settings when it is constructed and
// reads only that snapshot, so a job sees the settings of the moment it
// started. Text arguments are NUL-terminated and valid only during the call.
// Definitions passed to Chord, Key and ChordGrids stay valid as long as the
// output lives, even when the user's chords are replaced meanwhile: every
// output reads the chord table through a reader of its own.
//
// The virtual operations are declared in the order of the visitor table.
class TSongOutput
{
public:
    // Snapshot of the process's settings (TSingleton<TCXPrefs>).
    TSongOutput();
    // Snapshot of the given values (previews, tests).
    explicit TSongOutput(const TCXPrefValues& prefs);
    virtual ~TSongOutput();

    // Reads the given values without copying them; they must outlive the
    // output. For short-lived visitors that would otherwise copy the whole
    // record once per song.
    struct TBorrowedPrefs
    {
    };
    TSongOutput(const TCXPrefValues& prefs, TBorrowedPrefs);

    TSongOutput(const TSongOutput&) = delete;
    TSongOutput& operator=(const TSongOutput&) = delete;

    virtual void AddSong(const TSongFile& song) = 0;
    virtual void ClearSongs() = 0;
    virtual int Title(const wchar_t* text) = 0;
    virtual int Subtitle(const wchar_t* text) = 0;
    // lineSoFar holds the lyric characters of the line before the chord; its
    // length is the chord's column.
    virtual int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) = 0;
    virtual int BeginChordRow() = 0;
    virtual int EndChordRow() = 0;
    virtual int LyricLine(const wchar_t* text) = 0;
    virtual int Comment(const wchar_t* text) = 0;
    // Forwards to Comment.
    virtual int GuitarComment(const wchar_t* text);
    virtual int BeginSongBody() = 0;
    virtual int ChordGrids(const TChordSet& chords) = 0;
    virtual int StartOfChorus() = 0;
    virtual int EndOfChorus() = 0;
    virtual int StartOfTab() = 0;
    virtual int EndOfTab() = 0;
    virtual int NewSong() = 0;
    virtual int ColumnBreak() = 0;
    virtual int NewPage() = 0;
    virtual int NewPhysicalPage() = 0;
    // A key of the song, already transposed as the song is output. Returns 2.
    virtual int Key(const Cantabrix::TChordDef& key);
    virtual int Artist(const wchar_t* text);
    virtual int Copyright(const wchar_t* text);
    virtual int Image(const wchar_t* source, int32_t width, int32_t height, float scale, bool center,
                      int32_t border, const wchar_t* title);
    // Write "WARNING:  <text>" to standard error when "Debug Output Errors"
    // is on in the snapshot. Return 2.
    virtual int Warning(const wchar_t* text);
    virtual int WarningNarrow(const char* text);
    // Where the warning being reported arose; the reader sets it before
    // each call of Warning (line 0 when it cannot tell).
    const TTextPlace& WarningPlace() const { return mWarningPlace; }
    void SetWarningPlace(TTextPlace place) { mWarningPlace = place; }

    // Operations added after the first table. Each falls back to one of the
    // operations above, so that a visitor that does not know them shows the
    // element as it shows its nearest kind.
    //
    // A comment with a style; Comment with the same text by default.
    virtual int StyledComment(TCommentStyle style, const wchar_t* text);
    // The start of a section; label is the directive's value (as for
    // Comment, usually with a leading space) or nullptr when it has none.
    // By default the label is shown through Comment.
    virtual int StartOfSection(TSongSection section, const wchar_t* label);
    // Returns 2 by default.
    virtual int EndOfSection(TSongSection section);
    // A chord grid block ({sog}/{eog}); shown as a tab block by default.
    virtual int StartOfGrid();
    virtual int EndOfGrid();
    // {chorus}: the song's last chorus is shown again. The label (or
    // nullptr) comes first, through Comment by default. When
    // ReplaysRecalledChorus is true the reader then walks the chorus again,
    // from StartOfChorus to EndOfChorus; a visitor that writes the directive
    // itself answers false.
    virtual int RecallChorus(const wchar_t* label);
    virtual bool ReplaysRecalledChorus() const { return true; }

    // True for a visitor whose Chord, BeginChordRow, EndChordRow, LyricLine
    // and ChordGrids do nothing but return 2 and whose Warning is the base
    // class's. The reader then skips the work that only those calls would
    // see: chord names, lookups, the used-chord set and the grid sets.
    // With "Debug Output Errors" on in the snapshot chords are still looked
    // up for their warnings, so a visitor that keeps warnings may say true.
    virtual bool IgnoresChords() const { return false; }

    // The settings snapshot taken at construction.
    const TCXPrefValues& Prefs() const { return *mPrefs; }

    // Copies of snapshot values that callers may change after construction
    // (the preview sets its own songs per page and margins).
    int32_t songsPerPage;
    float marginTop;
    float marginBottom;
    float marginLeft;
    float marginRight;
    bool printTableOfContents;
    bool tableOfContentsOnly = false;
    // Set while the output writes its own table of contents, so that titles
    // written then are neither numbered nor counted.
    bool writingTableOfContents = false;
    // Increased before each numbered title; -1 means titles are not numbered.
    int32_t songCounter = 0;
    bool doReMi;

private:
    const std::optional<const TCXPrefValues> mOwnPrefs;
    const TCXPrefValues* const mPrefs;
    const Cantabrix::ChordMap::TReader mChordReader;
    TTextPlace mWarningPlace;
};
