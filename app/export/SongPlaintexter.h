#pragma once

#include <atomic>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Path.h"
#include "platform/TextFile.h"
#include "song/SongOutput.h"

// Writes a songbook to a text file as chords over lyrics: each chord row is
// padded with spaces so that every chord stands above the lyric character it
// belongs to. Base class of the other text writers, which inherit the file,
// the list of songs and the songbook loop and override the element operations.
//
// The file is written like a Windows text-mode stream: every "\n" becomes
// CR LF. The encoding is "ANSI" (Windows-1252, no mark) or, for any other
// name, the named Unicode encoding with its byte-order mark.
class TSongPlaintexter : public TSongOutput
{
public:
    // Encoding from "Song Encoding": exactly "ANSI" gives 8-bit text.
    explicit TSongPlaintexter(const TPath& path);
    TSongPlaintexter(const TPath& path, const TCXPrefValues& prefs);
    // Encoding given by the writer: text beginning with "ANSI" gives 8-bit
    // text; "UTF-8" and "UTF-16LE" (or "UNICODE") give those encodings with a
    // mark. Names the writer does not know give UTF-8 with a mark.
    TSongPlaintexter(const TPath& path, std::wstring_view encoding);
    TSongPlaintexter(const TPath& path, std::wstring_view encoding, const TCXPrefValues& prefs);
    ~TSongPlaintexter() override;

    void AddSong(const TSongFile& song) override;
    void ClearSongs() override;
    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override;
    int BeginChordRow() override;
    int EndChordRow() override;
    int LyricLine(const wchar_t* text) override;
    int Comment(const wchar_t* text) override;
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
    int Artist(const wchar_t* text) override;
    int Copyright(const wchar_t* text) override;

    // Walks every song of the list in order, with NewSong between two songs.
    // False when the file is not open, a walk ended by an exception, a write
    // failed, or the file to write is one of the songs (nothing is written
    // then). After a failure Close() leaves the old file as it was.
    virtual bool OutputSongs();

    // A flag another thread may set to stop the writing: OutputSongs looks
    // at it before each song and fails once it is set (Aborted() then says
    // so), so Close() leaves the old file as it was.
    void SetAbortFlag(const std::atomic<bool>* abort) { mAbort = abort; }
    bool Aborted() const { return mAborted; }

    // Writes the table of contents of the list through this writer, with
    // writingTableOfContents set so that its heading is not numbered. The
    // plain-text export of the main program writes none; the command-line
    // tool offers it.
    int OutputTableOfContents();

    bool IsOpen() const { return mFile.IsOpen(); }
    // Puts the written file in place of the old one; true when the file was
    // opened, every write succeeded and no walk failed. Otherwise the old file
    // stays untouched. The destructor closes a file left open.
    bool Close();
    // errno of the first file failure (opening included), 0 when none.
    int FileError() const { return mFile.Error(); }

    // The songs of the last OutputSongs whose files could not be read; they
    // were left out.
    const std::vector<TPath>& UnreadableSongs() const { return mUnreadable; }
    // True when the file being written is one of the songs of the list
    // (the same file, however it is named).
    bool WritesOverASong() const;

    const std::list<TSongFileTOC>& Songs() const { return mSongs; }

protected:
    // Text is gathered and handed to the file in blocks; a failure shows in
    // Close() and in the result of OutputSongs.
    void Write(std::wstring_view text)
    {
        mPending.append(text);
        if (mPending.size() >= kWriteBlock)
            Flush();
    }
    bool Flush();
    // The file itself, for writers that write bytes of their own; what was
    // written through Write comes first.
    TTextWriter& File()
    {
        Flush();
        return mFile;
    }
    std::list<TSongFileTOC>& SongList() { return mSongs; }
    // A walk ended by an exception in a derived writer: the file is not put
    // in place.
    void WalkFailed() { mWalkFailed = true; }
    // The song being written by OutputSongs, else nullptr.
    TSongFileTOC* CurrentSong() const { return mCurrentSong; }
    // "Capo n" for the current song's title when its chords are played with
    // a capo; empty otherwise and in the contents.
    std::wstring CapoNote() const;

    // The name written for a chord: its do-re-mi spelling when the snapshot
    // asks for it.
    const std::wstring& ChordName(const Cantabrix::TChordDef& chord) const;
    // Spaces that bring the chord row from after the previous chord to the
    // column of a chord whose line so far is lineSoFar. A chord whose column
    // has already been passed gets none, so it follows the previous chord
    // after the single space written with it.
    std::size_t ChordPadding(std::wstring_view lineSoFar) const;
    // Remembers the chord just written, and the line text it came with.
    void RememberChord(const std::wstring& name, std::wstring_view lineSoFar);
    void ForgetChordRow();
    bool ChordRowIsBlank() const;

    std::wstring mLineAtLastChord;
    std::wstring mLastChord;

private:
    void Open(const TPath& path, std::wstring_view encoding, bool fromSetting);

    static constexpr std::size_t kWriteBlock = 16384;

    std::list<TSongFileTOC> mSongs;
    TSongFileTOC* mCurrentSong = nullptr;
    TTextWriter mFile;
    std::string mTarget; // UTF-8, for comparing with the songs
    std::wstring mPending;
    std::vector<TPath> mUnreadable;
    bool mWalkFailed = false;
    const std::atomic<bool>* mAbort = nullptr;
    bool mAborted = false;
};
