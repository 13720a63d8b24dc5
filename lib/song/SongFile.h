#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/shared_array.hpp>

#include "chords/ChordDef.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "song/ChordSet.h"

class TCXPrefValues;
class TSongOutput;

// A place in a song's decoded text: line and column counted from 1, the
// column in characters (a tab counts one, a byte-order mark is not part of
// the text). 0 when the place is not known.
struct TTextPlace
{
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};
struct TSongBytes;
namespace Cantabrix {
class ChordMap;
}

// One song file. The reader never builds a document tree: every Output walks
// the decoded text from its start and reports each element to a visitor
// (TSongOutput). Construction reads the file once to gather title, subtitle,
// artists, copyright, keys, data values and the chords the song defines, and
// then releases the text again.
//
// Copies share the decoded text (reference-counted, safe to release on
// another thread). A copy does not take over the walk state: its place, used
// chords and song chord definitions start empty, and a walk of the copy
// rebuilds them. One object is never loaded or walked by two threads at once.
class TSongFile
{
public:
    // Reads the file and gathers its metadata with a TitleAndKeyDetector.
    // Flags and transposition come from the process's settings ("Auto Space",
    // "Print Chords", "Print Grids", "Print Unused Grids", "Ukulele Mode",
    // "Transpose").
    explicit TSongFile(TPath path);
    // The same with the given settings instead of the process's.
    TSongFile(TPath path, const TCXPrefValues& prefs);
    // The same for a file that a folder listing has just reported as a
    // regular file: it is opened straight away, and its status taken from
    // the open file, instead of asking for the status by name first. When
    // the open folder and the entry's name are given, the file is opened
    // relative to that folder (the path must name the same file), so the
    // system need not look up every folder of the path again.
    struct TListedRegularFile
    {
        int folder = -1;            // an open folder, or -1 to open by the path
        const char* name = nullptr; // the entry's name within that folder
        // The decoded text is kept after the metadata is gathered, for a walk
        // that follows at once: the file is then read only once.
        bool keepText = false;
    };
    TSongFile(TPath path, const TCXPrefValues& prefs, TListedRegularFile);
    // A song whose text is given instead of read: the song editor's text,
    // saved or not. The path names the file the text belongs to (footers
    // show it) and is never read; every walk reads the given text, decoded
    // as a UTF-8 file with a mark would be.
    TSongFile(TPath path, std::wstring_view text, const TCXPrefValues& prefs);
    TSongFile(const TSongFile& other);
    TSongFile& operator=(const TSongFile& other);
    virtual ~TSongFile();

    // Walks the song from its start. Returns 0 without calling the visitor
    // when the file gives no text, 1 when the text was read to its end, 3 when
    // the visitor reported a full page (resume with ContinueOutput), or the
    // stopping value the visitor returned.
    int Output(TSongOutput& output);
    // Resumes a walk stopped by 3, with the chorus and tab states the caller
    // tracked. Returns 2 without calling the visitor if no text is loaded.
    int ContinueOutput(bool inChorus, bool inTab);

    // Makes sure the decoded text is loaded and current: reads the file when
    // no text is held or when its modification time changed. True when a text
    // of at least one character is held.
    bool LoadText();
    // Drops this copy's hold on the text; a given text is kept.
    void ReleaseText();
    bool HasText() const { return mText && mTextLength > 0; }

    // Metadata gathered at construction.
    const std::wstring& Title() const { return mTitle; }
    const std::wstring& Subtitle() const { return mSubtitle; }
    const std::vector<std::wstring>& Artists() const { return mArtists; }
    const std::wstring& Copyright() const { return mCopyright; }
    const std::vector<Cantabrix::TChordDef>& Keys() const { return mKeys; }
    const TPath& Path() const { return mPath; }
    // Index into Keys() of the key in force during a walk; -1 before the first
    // {key} of the walk, 0 after a completed walk.
    int32_t CurrentKeyIndex() const { return mCurrentKey; }

    // Per-entry settings (songbook entries carry their own).
    int8_t Transposition() const { return mTransposition; }
    void SetTransposition(int8_t halfSteps) { mTransposition = halfSteps; }
    int8_t Capo() const { return mCapo; }
    bool AutoSpace() const { return mAutoSpace; }
    void SetAutoSpace(bool on) { mAutoSpace = on; }
    bool PrintChords() const { return mPrintChords; }
    void SetPrintChords(bool on) { mPrintChords = on; }
    bool PrintGrids() const { return mPrintGrids; }
    void SetPrintGrids(bool on) { mPrintGrids = on; }
    bool PrintUnusedGrids() const { return mPrintUnusedGrids; }
    void SetPrintUnusedGrids(bool on) { mPrintUnusedGrids = on; }
    bool Ukulele() const { return mUkulele; }
    void SetUkulele(bool on) { mUkulele = on; }
    // The autoscroll speed the user set for the entry, lines per minute; 0
    // when none was set.
    int16_t ScrollSpeed() const { return mScrollSpeed; }
    void SetScrollSpeed(int16_t linesPerMinute) { mScrollSpeed = linesPerMinute; }

    // The chords this song defines ({define}), as far as walks of this object
    // have met them: a constructed song holds all of them, a copy none until
    // it is walked.
    const Cantabrix::ChordMap& SongChords() const;

    // The song's data values (lower-case keys; the first occurrence in the
    // file wins), including its own footer format under "ftrfmtcx02".
    const std::map<std::wstring, std::wstring>& DataValues() const;
    // The song's value for the key (trimmed and lower-cased), else the
    // settings' value for the key as given, else none.
    std::optional<std::wstring> DataValue(const std::wstring& key) const;
    std::optional<std::wstring> DataValue(const std::wstring& key, const TCXPrefValues& prefs) const;
    // The song's {footer}, else the settings' "ftrfmtcx02" entry, else none.
    std::optional<std::wstring> FooterFormat() const;
    std::optional<std::wstring> FooterFormat(const TCXPrefValues& prefs) const;

    // Keys and capo (Transpose.cpp). The printed chords are what is played,
    // and everything said about keys and capo describes them; the rule lives
    // in Cantabrix::PlaceChords ("Use Capo", "Max Capo"; "Do Re Mi" for the
    // texts). The forms without settings read the process's settings; the
    // reader uses its visitor's snapshot.
    //
    // The half-steps by which the chords of the body are moved (and the
    // spelling, by its sign) under the key in force during a walk: the
    // transposition, plus the capo when "Use Capo" is off.
    int8_t ChordShift() const;
    int8_t ChordShift(const TCXPrefValues& prefs) const;
    // The same under the key at the index (lowered to the last one).
    int8_t ChordShiftAt(int32_t keyIndex, const TCXPrefValues& prefs) const;
    // The capo the printed chords are played with: the song's own with "Use
    // Capo" on, else 0.
    int8_t CapoFret() const;
    int8_t CapoFret(const TCXPrefValues& prefs) const;
    // The key at the index (lowered to the last one) as it sounds: the
    // printed key with the capo. nullptr when the song has no keys. The
    // definition lives in the chord table or in this song; a name the table
    // lacks stays as written.
    const Cantabrix::TChordDef* DisplayedKey(int32_t index) const;
    const Cantabrix::TChordDef* DisplayedKey(int32_t index, const TCXPrefValues& prefs) const;
    // The key at the index as the printed chords are in it (the {key} of the
    // output and the key format codes).
    const Cantabrix::TChordDef* PrintedKey(int32_t index) const;
    const Cantabrix::TChordDef* PrintedKey(int32_t index, const TCXPrefValues& prefs) const;
    // The sounding keys joined by U+2192 with " (Capo n)"; without keys the
    // shift as "%+d" and the capo; or empty.
    std::wstring KeyText() const;
    std::wstring KeyText(const TCXPrefValues& prefs) const;
    // "Capo n" for the sheet, by the title; empty without a capo to show.
    std::wstring CapoNote(const TCXPrefValues& prefs) const;
    // A capo that keeps the written chord shapes, as a hint ("or Am shapes
    // with capo 2"); empty when there is none to offer.
    std::wstring KeyHint() const;
    std::wstring KeyHint(const TCXPrefValues& prefs) const;

    // LoadText reading "Song Encoding" from the given settings.
    bool LoadText(const TCXPrefValues& prefs);

private:
    // How a walk of the file's bytes ended (ScanBytes).
    enum class TBytesWalk
    {
        Done,     // the whole text was walked
        NoText,   // the file gives no text
        Undecided // nothing usable was done: decode the text and Scan it
    };

    // Reads the file's bytes (or takes the given ones) and gathers the metadata.
    void Gather(const TCXPrefValues& prefs, const TListedRegularFile* listed, TSongBytes* given = nullptr);
    void ForgetGathered();
    void CopyFrom(const TSongFile& other);
    int Scan(bool inChorus, bool inTab);
    TBytesWalk ScanBytes(TSongBytes& bytes);
    bool LoadTextDecoding(bool utf8Fallback);
    // Stats and reads the file (keeping the status of a successful stat);
    // a listed regular file is opened first and its status taken from the
    // open file. False when there is nothing to decode.
    bool ReadFileBytes(bool utf8Fallback, TSongBytes& bytes, const TListedRegularFile* listed = nullptr);
    // Replaces the text with the decoded bytes; true when a text is held.
    bool DecodeText(const TSongBytes& bytes);
    const Cantabrix::TChordDef* KeyContext(const TCXPrefValues& prefs) const;
    // Warnings of the element being read, which arose at mWarnAt.
    int Warn(const wchar_t* text);
    int WarnLimited(const std::wstring& text);
    TTextPlace PlaceOf(std::size_t at);
    // Warns once when the text held had control characters replaced.
    int WarnStrayControls();

    // Directive handling (Directives.cpp).
    int HandleDirective(std::wstring_view text, bool& inChorus, bool& inTab, bool& bodyNotStarted,
                        bool printChords);
    // Starts the song's body at its first element, once.
    int BeginBody(bool& bodyNotStarted);
    // Chorus, tab, grid, verse and bridge blocks, and {chorus}.
    static bool IsBlockDirective(const wchar_t* directive);
    int BlockDirective(const wchar_t* directive, std::optional<std::wstring_view> value, bool& inChorus,
                       bool& inTab, bool& bodyNotStarted, bool printChords);
    // The comment directives of every style.
    static bool IsCommentDirective(const wchar_t* directive);
    int CommentDirective(const wchar_t* directive, std::optional<std::wstring_view> value,
                         bool& bodyNotStarted, bool printChords);
    int SubtitleDirective(std::optional<std::wstring_view> value);
    int KeyDirective(std::optional<std::wstring_view> value);
    int CapoDirective(std::optional<std::wstring_view> value);
    int MetaDirective(std::optional<std::wstring_view> value);
    int DefineDirective(std::wstring_view nameAsWritten, std::wstring_view lowerName,
                        std::optional<std::wstring_view> value);
    int ImageDirective(std::optional<std::wstring_view> value);
    int ChorusDirective(const wchar_t* label, bool& inChorus, bool inTab);

    // Walks the text from place up to end (Scan: the whole song). A replay
    // walk shows a part of the song again: no body start, no grids at its
    // end, and it returns 2 when it reached the end.
    int ScanText(std::size_t& place, std::size_t end, bool inChorus, bool inTab, bool replay);
    // The steps of a walk (SongScanner.cpp).
    struct TScanWalk;
    struct TChordLookup;
    // Reads one line, or as much of a longer one as the line buffer holds.
    void ScanLine(TScanWalk& walk);
    // A "[" or "{": a chord or directive starts, unless a chord is open.
    void OpenToken(TScanWalk& walk, wchar_t bracket);
    // A "]" or "}" that closes a chord: the chord is looked up and shown
    // with the lyric text before it.
    void CloseChord(TScanWalk& walk);
    // What the chord written as token stands for under the walk's shift and
    // key: the song's own definition, else the chord table's, else none.
    TChordLookup& LookUpChord(TScanWalk& walk, std::wstring_view token);
    // A "]" or "}" that closes a directive: the directive is handled and the
    // rest of its line dropped.
    void CloseDirective(TScanWalk& walk);
    // A line break: warnings for what it leaves open, then the chord row and
    // the lyric line gathered.
    void EndLine(TScanWalk& walk);
    // The walk's result: at the end of the text the open chorus is reported
    // and the chord grids shown; a full page keeps the line to resume at.
    int FinishScan(TScanWalk& walk);
    // Shows the last chorus again for the {chorus} on the line at
    // directiveLine, from its start or from where a full page stopped it.
    int ReplayChorus(std::size_t directiveLine);
    // Records where a chorus starts ({soc}) and, at its {eoc}, that it is
    // the last complete one.
    void NoteChorusBounds(bool wasInChorus, bool inChorus, std::size_t directiveLine, std::size_t nextLine);

    // Where the song's last chorus lies, for {chorus}. Made by the first
    // {soc} of a walk: most walks need none.
    struct TChorusRecall
    {
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        std::size_t openedAt = kNone; // first line of the chorus being read
        std::size_t from = kNone;     // lines of the last complete chorus
        std::size_t to = kNone;
        // The line of a {chorus} whose replay a full page stopped, and the
        // line of the chorus at which it goes on.
        std::size_t pausedLine = kNone;
        std::size_t resumeAt = kNone;
        bool replaying = false;
        bool resumeHere = false; // the {chorus} being handled is on pausedLine
        bool replayRequested = false;
    };
    void InsertDataValue(const std::wstring& key, std::wstring_view value);

    std::wstring mTitle;
    std::wstring mSubtitle;
    std::vector<std::wstring> mArtists;
    std::wstring mCopyright;
    TPath mPath;
    TSongOutput* mOutput = nullptr; // borrowed for the walk in progress
    int8_t mTransposition = 0;
    int8_t mCapo = 0;
    bool mAutoSpace = false;
    bool mPrintChords = false;
    bool mPrintGrids = false;
    bool mPrintUnusedGrids = false;
    bool mUkulele = false;
    int16_t mScrollSpeed = 0;
    const wchar_t* mLastDirective = nullptr; // long form of the last handled directive
    // Stands for a chord no table defines; made when the first one is met.
    std::unique_ptr<Cantabrix::TChordDef> mPlaceholderChord;
    std::vector<Cantabrix::TChordDef> mKeys;
    int32_t mCurrentKey = -1;
    TChordSet mUsedChords;
    // Made by the first {define}: most songs define nothing, and a listed song
    // should not carry an empty map.
    std::unique_ptr<Cantabrix::ChordMap> mSongChords;
    // Made by the first data value: most songs have none.
    std::unique_ptr<std::map<std::wstring, std::wstring>> mDataValues;
    std::unique_ptr<TChorusRecall> mRecall;
    boost::shared_array<wchar_t> mText;
    std::size_t mPlace = 0; // index into mText; kept between a stopped walk and its continuation
    bool mHasPlace = false;
    uint32_t mTextLength = 0;
    // The text held had control characters, now U+FFFD: each walk says so once.
    bool mHasStrayControls = false;
    // The text was given, not read: it stands in for the file, is kept
    // through ReleaseText and never re-read.
    bool mTextGiven = false;
    // The text was read at construction for a walk that follows at once
    // (TListedRegularFile::keepText): that walk need not ask whether the
    // file changed meanwhile.
    bool mTextFresh = false;
    TFileStatus mFileStatus{};
    // The character of the text that the next warning refers to (the
    // bracket of the chord or directive being read); kNoPlace when unknown.
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);
    std::size_t mWarnAt = kNoPlace;
    // The "{" of the chorus left open, for the warning at the end of the walk.
    std::size_t mOpenChorusAt = kNoPlace;
    // Lines counted up to a place, so that warnings met in text order count
    // each line once.
    struct TPlaceCount
    {
        const wchar_t* text = nullptr;
        std::size_t index = 0;
        std::size_t lineStart = 0;
        std::uint32_t line = 1;
    } mPlaceCount;
};
