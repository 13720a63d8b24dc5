/*
 * Turns songs into plain text with chord names set in a row above the lyrics. OutputSongs hands
 * this writer to each song in the list; the song's elements come back as calls such as Title,
 * Chord and LyricLine, which gather text in mPending until Flush passes it to mFile. The chord
 * calls share mLastChord and mLineAtLastChord, from which the next chord's column is worked out.
 * Songs must be added before the walk, and Close comes last, since it decides between replacing
 * the target and abandoning the new text.
 */
#include "export/SongPlaintexter.h"

#include <cwctype>

#include "chords/ChordNames.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "song/SongTOCList.h"

namespace {

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    // Equal sizes are already established, so b[i] stays in range.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

} // namespace

TSongPlaintexter::TSongPlaintexter(const TPath& path) : TSongOutput()
{
    Open(path, Prefs().songEncoding, true);
}

TSongPlaintexter::TSongPlaintexter(const TPath& path, const TCXPrefValues& prefs) : TSongOutput(prefs)
{
    Open(path, Prefs().songEncoding, true);
}

TSongPlaintexter::TSongPlaintexter(const TPath& path, std::wstring_view encoding) : TSongOutput()
{
    Open(path, encoding, false);
}

TSongPlaintexter::TSongPlaintexter(const TPath& path, std::wstring_view encoding, const TCXPrefValues& prefs)
    : TSongOutput(prefs)
{
    Open(path, encoding, false);
}

// Leaving scope counts as Close: the file is put in place unless a walk has failed, so a caller
// that gives up for a reason of its own must call WalkFailed or Abandon first.
TSongPlaintexter::~TSongPlaintexter()
{
    if (mFile.IsOpen())
        Close();
}

void TSongPlaintexter::Open(const TPath& path, std::wstring_view encoding, bool fromSetting)
{
    // The setting must be exactly "ANSI"; a writer's own name only has to
    // begin with it.
    const bool ansi = fromSetting ? encoding == L"ANSI" : encoding.substr(0, 4) == L"ANSI";
    // UTF-8 with a mark is what remains when no name matches. "ANSI" is matched with case and the
    // UTF-16 names without, so "utf-16le" gives UTF-16 but "ansi" gives UTF-8. "ANSI-1252" gives
    // 8-bit text only when it comes from a writer, not from the setting.
    TTextEncoding fileEncoding = TTextEncoding::Utf8Bom;
    if (ansi)
        fileEncoding = TTextEncoding::Ansi;
    else if (EqualsNoCase(encoding, L"UTF-16LE") || EqualsNoCase(encoding, L"UNICODE"))
        fileEncoding = TTextEncoding::Utf16LeBom;
    mTarget = path.NativeText();
    mFile.Open(mTarget, fileEncoding, TLineEnds::CrLf);
}

bool TSongPlaintexter::Flush()
{
    if (mPending.empty())
        return true;
    // A control character in a song or a setting is no text a reader of the
    // file expects; it is shown as U+FFFD ("?" in 8-bit text).
    ReplaceNonTextCharacters(mPending);
    const bool ok = mFile.IsOpen() && mFile.Write(mPending);
    // The block is dropped even when the write failed, so a later Flush doesn't repeat it.
    mPending.clear();
    return ok;
}

bool TSongPlaintexter::Close()
{
    if (!mFile.IsOpen())
        return false;
    // The remaining text has to reach mFile before it is closed. The result is not used here, as
    // the return value comes from mFile.Close.
    Flush();
    if (mWalkFailed) {
        mFile.Abandon();
        return false;
    }
    return mFile.Close();
}

bool TSongPlaintexter::WritesOverASong() const
{
    for (const TSongFileTOC& song : mSongs)
        if (IsSameFile(mTarget, song.Path().NativeText()))
            return true;
    return false;
}

void TSongPlaintexter::AddSong(const TSongFile& song)
{
    mSongs.emplace_back(song);
}

void TSongPlaintexter::ClearSongs()
{
    // The pointer refers to an element of mSongs, so it goes before the elements do.
    mCurrentSong = nullptr;
    mSongs.clear();
}

std::wstring TSongPlaintexter::CapoNote() const
{
    return mCurrentSong && !writingTableOfContents ? mCurrentSong->CapoNote(Prefs()) : std::wstring();
}

int TSongPlaintexter::Title(const wchar_t* text)
{
    // The counter is raised before it is written: from 0 the first title becomes "1." directly
    // followed by its text. A negative counter turns numbering off, and titles in the contents
    // leave it unchanged.
    if (Prefs().autoNumberSongs && !writingTableOfContents && songCounter >= 0) {
        ++songCounter;
        Write(std::to_wstring(songCounter) + L".");
    }
    Write(text);
    Write(L"\n");
    if (const std::wstring note = CapoNote(); !note.empty())
        Write(note + L"\n");
    return kOutputContinue;
}

int TSongPlaintexter::Subtitle(const wchar_t* text)
{
    Write(L"(");
    Write(text);
    Write(L")\n");
    return kOutputContinue;
}

int TSongPlaintexter::Artist(const wchar_t* text)
{
    Write(L"Artist: ");
    Write(text);
    Write(L"\n");
    return kOutputContinue;
}

int TSongPlaintexter::Copyright(const wchar_t* text)
{
    Write(L"Copyright: ");
    Write(text);
    Write(L"\n");
    return kOutputContinue;
}

int TSongPlaintexter::BeginSongBody()
{
    Write(L"\n");
    return kOutputContinue;
}

const std::wstring& TSongPlaintexter::ChordName(const Cantabrix::TChordDef& chord) const
{
    return doReMi ? Cantabrix::DoReMiName(chord) : chord.Name();
}

// Works on the growth of the lyric text since the previous chord. With "C" at an empty line and
// the next chord at "Hello ", the gap is 6 and "C" plus its space used 2, so 4 spaces put the
// chord in column 6. After "Cmaj7" with a gap of 3, 6 columns are used already and the result is 0
// instead of an unsigned wraparound.
std::size_t TSongPlaintexter::ChordPadding(std::wstring_view lineSoFar) const
{
    const std::size_t lineLength = lineSoFar.size();
    const std::size_t lastLineLength = mLineAtLastChord.size();
    const std::size_t lastChordLength = mLastChord.size();
    if (lineSoFar.empty() || lineLength <= lastLineLength)
        return 0;
    // Text that doesn't begin with the remembered part belongs to another line, so the old column
    // says nothing about this one.
    if (lastLineLength != 0 && lineSoFar.substr(0, lastLineLength) != mLineAtLastChord)
        return 0;
    // The row stands one column after the previous chord's name.
    const std::size_t used = lastChordLength > 0 ? lastChordLength + 1 : 0;
    const std::size_t gap = lineLength - lastLineLength;
    return gap > used ? gap - used : 0;
}

void TSongPlaintexter::RememberChord(const std::wstring& name, std::wstring_view lineSoFar)
{
    mLastChord = name;
    mLineAtLastChord.assign(lineSoFar);
}

void TSongPlaintexter::ForgetChordRow()
{
    mLineAtLastChord.clear();
    mLastChord.clear();
}

bool TSongPlaintexter::ChordRowIsBlank() const
{
    for (wchar_t c : mLineAtLastChord)
        if (!std::iswspace(static_cast<wint_t>(c)))
            return false;
    return true;
}

int TSongPlaintexter::Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar)
{
    // A null line counts as empty and gets no padding.
    const std::wstring_view line(lineSoFar ? lineSoFar : L"");
    // The padding depends on the previous chord, so it is taken before RememberChord overwrites
    // that.
    const std::size_t padding = ChordPadding(line);
    if (padding > 0)
        Write(std::wstring(padding, L' '));
    // The spelling actually written is the one remembered, because its length decides where the
    // next chord can start.
    const std::wstring& name = ChordName(chord);
    Write(name);
    Write(L" ");
    RememberChord(name, line);
    return kOutputContinue;
}

// Nothing is reset here; the remembered chord is cleared by EndChordRow or LyricLine.
int TSongPlaintexter::BeginChordRow()
{
    return kOutputContinue;
}

int TSongPlaintexter::EndChordRow()
{
    Write(L"\n");
    // A row of chords alone (no lyric line follows when "Auto Space" is on)
    // must not shift the chords of the next line.
    if (ChordRowIsBlank())
        ForgetChordRow();
    return kOutputContinue;
}

int TSongPlaintexter::LyricLine(const wchar_t* text)
{
    Write(text);
    Write(L"\n");
    // The next chord row starts from column 0 again.
    ForgetChordRow();
    return kOutputContinue;
}

int TSongPlaintexter::Comment(const wchar_t* text)
{
    Write(text);
    Write(L"\n");
    return kOutputContinue;
}

int TSongPlaintexter::NewSong()
{
    Write(L"\n\n");
    return kOutputContinue;
}

// Grids leave no trace in this format, and neither do the chorus, tab, column and page marks
// below. Derived writers override what they can show.
int TSongPlaintexter::ChordGrids(const TChordSet&)
{
    return kOutputContinue;
}

int TSongPlaintexter::StartOfChorus()
{
    return kOutputContinue;
}

int TSongPlaintexter::EndOfChorus()
{
    return kOutputContinue;
}

int TSongPlaintexter::StartOfTab()
{
    return kOutputContinue;
}

int TSongPlaintexter::EndOfTab()
{
    return kOutputContinue;
}

int TSongPlaintexter::ColumnBreak()
{
    return kOutputContinue;
}

int TSongPlaintexter::NewPage()
{
    return kOutputContinue;
}

int TSongPlaintexter::NewPhysicalPage()
{
    return kOutputContinue;
}

bool TSongPlaintexter::OutputSongs()
{
    if (!mFile.IsOpen())
        return false;
    // The results of an earlier walk are cleared, but mWalkFailed is not: once a walk has failed,
    // Close abandons the file even if a later one succeeds.
    mUnreadable.clear();
    mAborted = false;
    // Writing over one of the songs would replace the user's song with its
    // export.
    if (WritesOverASong()) {
        // Makes Close, or the destructor, abandon the file instead of putting it over the song.
        mWalkFailed = true;
        return false;
    }
    bool first = true;
    try {
        for (TSongFileTOC& song : mSongs) {
            // Relaxed order is enough, since the flag stands for itself and no other data is read
            // on the strength of it. A song already begun is finished first.
            if (mAbort && mAbort->load(std::memory_order_relaxed)) {
                mAborted = true;
                mWalkFailed = true;
                mCurrentSong = nullptr;
                return false;
            }
            if (!first)
                NewSong();
            first = false;
            // Lets CapoNote find the song while its title is being written. List elements don't
            // move, so the address holds.
            mCurrentSong = &song;
            // A song whose file cannot be loaded writes nothing (Output gives
            // 0); the rest of the songbook is still written.
            if (song.Output(*this) == 0 && !IsReadableFile(song.Path().NativeText()))
                mUnreadable.push_back(song.Path());
        }
    } catch (...) {
        mCurrentSong = nullptr;
        mWalkFailed = true;
        Flush();
        return false;
    }
    mCurrentSong = nullptr;
    // Flush runs first so that Failed also covers the last block.
    return Flush() && !mFile.Failed();
}

int TSongPlaintexter::OutputTableOfContents()
{
    TSongTOCList contents;
    for (const TSongFileTOC& song : mSongs)
        contents.Add(song);
    // The former value is put back afterwards, so a call made while the flag is already set
    // doesn't clear it.
    const bool wasWriting = writingTableOfContents;
    writingTableOfContents = true;
    const int result = contents.Output(*this);
    writingTableOfContents = wasWriting;
    return result;
}
