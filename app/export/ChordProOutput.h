#pragma once

#include <set>
#include <string>
#include <string_view>

#include "export/SongPlaintexter.h"
#include "export/Utf8Text.h"

// Writes a songbook back out as ChordPro, the songs as the reader sees them:
// transposed, directives in their short forms, chords inline in the lyrics,
// {ns} between songs. UTF-8 with a byte-order mark, CR LF line ends.
//
// The export is meant to read back as the same songs, so:
// - every source line that the reader reports becomes one output line. The
//   writer walks its songs with "Auto Space" off (AddSong), so that every
//   text line ends with a lyric line, even one that holds only chords;
//   otherwise a chord-only line and the lyric line after it would reach the
//   writer exactly as one line with chords and text would.
// - what the reader keeps in the song rather than reporting is restated: the
//   data values (the footer format among them) and the capo after the
//   title, and the song's own chord definitions ({define}) where its body
//   begins, so that every chord of the body finds them.
class TChordProOutput : public TSongPlaintexter
{
public:
    explicit TChordProOutput(const TPath& path);
    TChordProOutput(const TPath& path, const TCXPrefValues& prefs);
    ~TChordProOutput() override;

    // Takes a copy of the song, to be walked with "Auto Space" off.
    void AddSong(const TSongFile& song) override;
    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override;
    int BeginChordRow() override;
    int EndChordRow() override;
    int LyricLine(const wchar_t* text) override;
    int Comment(const wchar_t* text) override;
    int GuitarComment(const wchar_t* text) override;
    int BeginSongBody() override;
    int ChordGrids(const TChordSet& chords) override;
    int StartOfChorus() override;
    int EndOfChorus() override;
    int StartOfTab() override;
    int EndOfTab() override;
    int NewSong() override;
    int ColumnBreak() override;
    int NewPage() override;
    int NewPhysicalPage() override;
    int Key(const Cantabrix::TChordDef& key) override;
    int Artist(const wchar_t* text) override;
    int Copyright(const wchar_t* text) override;
    int StyledComment(TCommentStyle style, const wchar_t* text) override;
    int StartOfSection(TSongSection section, const wchar_t* label) override;
    int EndOfSection(TSongSection section) override;
    int StartOfGrid() override;
    int EndOfGrid() override;
    // Writes {chorus}; the chorus itself is written once, where it stands.
    int RecallChorus(const wchar_t* label) override;
    bool ReplaysRecalledChorus() const override { return false; }

    bool OutputSongs() override;

private:
    // Starts a new output line: ends a row of chords that got no lyric line.
    void BeginLine();
    void Put(std::wstring_view text);
    // A directive line in its short form, with the value as the reader
    // reported it (none when value is nullptr).
    void PutDirective(std::wstring_view shortName, const wchar_t* value);
    // A directive whose text the reader takes with its leading white space
    // skipped: text that begins with white space is written through {meta},
    // which keeps it.
    void PutTextDirective(std::wstring_view shortName, std::wstring_view metaName, std::wstring_view text);
    void NoteSong();
    // The song's data values and capo, once per song (or part).
    void RestateSongData();
    // Writes the part of the song gathered so far, with the song's chord
    // definitions that are not yet restated.
    void FlushPart();

    // Output of the current song (or of the part since its last {ns}), as
    // the file's bytes.
    std::string mPart;
    // Where in mPart the chord definitions go: the start of the body.
    std::size_t mDefinitionsAt = std::string::npos;
    // The song whose part is being gathered, and the definitions already
    // restated for it.
    const TSongFileTOC* mPartSong = nullptr;
    std::set<std::wstring> mRestatedDefinitions;
    // Set by the first Title of a song (or part), which restates its data.
    bool mHeadingWritten = false;
    // Nothing has been written yet: the file's byte-order mark comes first.
    bool mAtFileStart = true;
    // Chords of the current line were written and the line is not ended.
    bool mLineOpen = false;
    // EndChordRow came for the open line.
    bool mRowEnded = false;
};
