// The character scanner: splits each line of the decoded text into chords,
// lyric text, comment lines and directives, and reports them to the current
// output in text order.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chords/CXChords.h"
#include "chords/ChordNames.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/Directives.h"
#include "song/SongBytes.h"
#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "song/TextUtil.h"
#include "song/Transpose.h"

namespace {

// Lyric characters gathered per line; a longer line is cut (see below).
constexpr std::size_t kLineBufferSize = 1024;
// Formatted warnings keep the length of the original's message buffer.
constexpr std::size_t kWarningBufferSize = 1024;
// Where no chord or directive token is open.
constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);
// The chords one walk keeps looked up; more are looked up each time met.
constexpr std::size_t kMaxCachedChords = 64;

constexpr wchar_t kCR = L'\r';
constexpr wchar_t kLF = L'\n';

// Characters that end a run of lyric text or of a chord or directive token:
// NUL, the line breaks and the brackets. In a tab the square brackets are
// ordinary text. ("#" counts only as the first character of a line, which
// never lies inside a run.)
struct TStops
{
    bool stops[0x80] = {};
    constexpr explicit TStops(bool inTab)
    {
        for (const wchar_t c : {L'\0', kCR, kLF, L'{', L'}'})
            stops[c] = true;
        stops[L'['] = stops[L']'] = !inTab;
    }
    bool operator()(wchar_t c) const
    {
        const auto code = static_cast<std::uint32_t>(c);
        return code < 0x80 && stops[code];
    }
};
constexpr TStops kStopsOutsideTab(false);
constexpr TStops kStopsInTab(true);

// The same for the walk of a file's bytes that follows only what reaches a
// visitor which ignores chords and lines, with warnings hidden: a chord
// matters only where it ends, a directive at any bracket (lyric text stops
// at "[", "{" and line breaks). A stray bracket would only warn. Every byte
// of a multi-byte character is 80 or above, so no bracket or line break
// hides inside one.
struct TByteStops
{
    bool stops[0x100] = {};
    constexpr TByteStops(std::string_view bytes)
    {
        stops[0] = stops[static_cast<unsigned char>(kCR)] = stops[static_cast<unsigned char>(kLF)] = true;
        for (const char c : bytes)
            stops[static_cast<unsigned char>(c)] = true;
    }
    bool operator()(char c) const { return stops[static_cast<unsigned char>(c)]; }
};
// A chord never opens in a tab.
constexpr TByteStops kChordByteStops("]}");
constexpr TByteStops kDirectiveByteStops("[]{}");
constexpr TByteStops kDirectiveByteStopsInTab("{}");

// The first byte from p that is NUL, a line break, a or b.
std::size_t FindByteStop(const char* text, std::size_t p, char a, char b)
{
    for (;; ++p) {
        const char c = text[p];
        if (c == 0 || c == kCR || c == kLF || c == a || c == b)
            return p;
    }
}

// Whether no line of the text can fill the line buffer, judged cheaply:
// every stretch of kBreakStride bytes holds a line break, so two breaks are
// never 2 * kBreakStride bytes apart. The text must end with a line break.
constexpr std::size_t kBreakStride = 512;
static_assert(2 * kBreakStride <= kLineBufferSize);
bool LinesFitLineBuffer(const char* text, std::size_t length)
{
    for (std::size_t from = 0; from < length; from += kBreakStride) {
        const std::size_t n = std::min(kBreakStride, length - from);
        if (!std::memchr(text + from, kLF, n) && !std::memchr(text + from, kCR, n))
            return false;
    }
    return true;
}

// The first position of c from p on, or length when there is none.
std::size_t NextByte(const char* text, std::size_t p, std::size_t length, char c)
{
    const void* found = p < length ? std::memchr(text + p, c, length - p) : nullptr;
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : length;
}

// Past a line break at q (CR, then LF, each at most once): the position of
// its last character, so that the loop's advance lands after it. Without a
// break q - 1 is returned, which the caller guarantees is a real character.
template <class Char> std::size_t LastOfLineBreak(const Char* text, std::size_t q)
{
    if (text[q] == kCR)
        ++q;
    if (text[q] == kLF)
        ++q;
    return q - 1;
}

// Restores the bytes after the text, which the walk of the bytes changes.
class TBytesRestorer
{
public:
    explicit TBytesRestorer(char* where) : mWhere(where) { std::memcpy(mSaved, where, sizeof mSaved); }
    ~TBytesRestorer() { std::memcpy(mWhere, mSaved, sizeof mSaved); }
    TBytesRestorer(const TBytesRestorer&) = delete;
    TBytesRestorer& operator=(const TBytesRestorer&) = delete;

private:
    char* mWhere;
    char mSaved[4];
};

// Stores the scanner's position in the song however the walk ends.
class TPlaceKeeper
{
public:
    TPlaceKeeper(std::size_t& place, const std::size_t& current) : mPlace(place), mCurrent(current) {}
    ~TPlaceKeeper() { mPlace = mCurrent; }
    TPlaceKeeper(const TPlaceKeeper&) = delete;
    TPlaceKeeper& operator=(const TPlaceKeeper&) = delete;

private:
    std::size_t& mPlace;
    const std::size_t& mCurrent;
};

// The chord table's definition of a name under a key. Each thread keeps
// what it looked up across songs, which mostly use the same few chords,
// for as long as the table stays as it was; the walk's visitor holds a
// reader of the table, which keeps the definitions alive.
const Cantabrix::TChordDef* TableChord(std::wstring_view name, const Cantabrix::TChordDef* key,
                                       bool fourString)
{
    constexpr std::size_t kMaxKept = 4096;
    // Looked up by a view of the thread's own id buffer: a chord met again
    // costs no allocation.
    struct THash
    {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view id) const { return std::hash<std::wstring_view>{}(id); }
    };
    struct TKept
    {
        const Cantabrix::ChordMap* table = nullptr;
        std::uint64_t generation = 0;
        std::unordered_map<std::wstring, const Cantabrix::TChordDef*, THash, std::equal_to<>> defs;
        std::wstring id;
    };
    thread_local TKept kept;
    const Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();
    // Read before the lookup: a change after it raises the generation again.
    const std::uint64_t generation = table.Generation();
    if (kept.table != &table || kept.generation != generation || kept.defs.size() >= kMaxKept) {
        kept.defs.clear();
        kept.table = &table;
        kept.generation = generation;
    }
    // The name, the key's name and the kind of chord, apart.
    std::wstring& id = kept.id;
    id.assign(name);
    id += L'\0';
    if (key)
        id += key->Name();
    id += fourString ? L'4' : L'6';
    if (const auto found = kept.defs.find(std::wstring_view(id)); found != kept.defs.end())
        return found->second;
    const Cantabrix::TChordDef* def = fourString ? table.FindFourString(name, key) : table.Find(name, key);
    kept.defs.emplace(id, def);
    return def;
}

} // namespace

const Cantabrix::TChordDef* TSongFile::KeyContext(const TCXPrefValues& prefs) const
{
    // Fingerings are chosen for the key the printed chords are in.
    return PrintedKey(mCurrentKey < 0 ? 0 : mCurrentKey, prefs);
}

TTextPlace TSongFile::PlaceOf(std::size_t at)
{
    const wchar_t* const text = mText.get();
    if (at == kNoPlace || !text || at > mTextLength)
        return {};
    TPlaceCount& count = mPlaceCount;
    if (count.text != text || at < count.index)
        count = TPlaceCount{text};
        // CR LF, LF and a lone CR each end a line. Most characters lie above
        // CR, and are passed over four at a time where the processor offers it.
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4);
    const __m128i cr = _mm_set1_epi32(kCR);
#endif
    for (std::size_t i = count.index; i < at; ++i) {
#if defined(__SSE2__)
        while (i + 4 <= at && _mm_movemask_epi8(_mm_cmpgt_epi32(
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), cr)) == 0xFFFF)
            i += 4;
        if (i >= at)
            break;
#endif
        const wchar_t c = text[i];
        if (c == kLF || (c == kCR && text[i + 1] != kLF)) {
            ++count.line;
            count.lineStart = i + 1;
        }
    }
    count.index = at;
    return {count.line, static_cast<std::uint32_t>(at - count.lineStart + 1)};
}

int TSongFile::Warn(const wchar_t* text)
{
    mOutput->SetWarningPlace(PlaceOf(mWarnAt));
    return mOutput->Warning(text);
}

int TSongFile::WarnLimited(const std::wstring& text)
{
    if (text.size() > kWarningBufferSize - 1)
        return Warn(text.substr(0, kWarningBufferSize - 1).c_str());
    return Warn(text.c_str());
}

int TSongFile::WarnStrayControls()
{
    if (!mHasStrayControls || !mOutput)
        return kOutputContinue;
    // It speaks of the whole file, not of one place in it.
    mWarnAt = kNoPlace;
    return Warn(L"Control characters in the file were replaced by U+FFFD.");
}

int TSongFile::Scan(bool inChorus, bool inTab)
{
    return ScanText(mPlace, mTextLength, inChorus, inTab, false);
}

int TSongFile::ReplayChorus(std::size_t directiveLine)
{
    TChorusRecall& recall = *mRecall;
    recall.replayRequested = false;
    const std::size_t end = std::min<std::size_t>(recall.to, mTextLength);
    std::size_t place = std::min(recall.resumeHere ? recall.resumeAt : recall.from, end);
    recall.resumeHere = false;
    recall.pausedLine = TChorusRecall::kNone;

    struct TReplaying
    {
        bool& flag;
        explicit TReplaying(bool& f) : flag(f) { flag = true; }
        ~TReplaying() { flag = false; }
        TReplaying(const TReplaying&) = delete;
        TReplaying& operator=(const TReplaying&) = delete;
    };
    int result;
    {
        const TReplaying replaying(recall.replaying);
        result = ScanText(place, end, true, false, true);
    }
    if (result == kOutputContinue)
        return mOutput->EndOfChorus();
    if (result == kOutputPageFull) {
        // The walk is resumed at the {chorus} line, which goes on here.
        recall.pausedLine = directiveLine;
        recall.resumeAt = place;
    }
    return result;
}

// A chord as written, and what looking it up under a shift and key gave.
struct TSongFile::TChordLookup
{
    TChordLookup() = default;
    TChordLookup(std::wstring_view written, std::wstring transposed)
        : token(written), head(Head(written)), name(std::move(transposed))
    {
    }

    // The length and the first two letters of a token in one number, so
    // that most kept chords are told apart by one comparison.
    static std::uint64_t Head(std::wstring_view token)
    {
        const auto letter = [token](std::size_t i) {
            return i < token.size()
                       ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(token[i]) & 0x1FFFFF)
                       : 0;
        };
        return static_cast<std::uint64_t>(token.size() & 0x3FFFFF) << 42 | letter(0) << 21 | letter(1);
    }
    // "Undefined chord: " with the name, made when first needed.
    const std::wstring& UndefinedWarning()
    {
        if (warning.empty())
            warning = L"Undefined chord: " + name;
        return warning;
    }

    std::wstring_view token; // within the walked text
    std::uint64_t head = 0;  // Head(token)
    std::wstring name;       // transposed
    const Cantabrix::TChordDef* def = nullptr; // none: no table defines the chord
    std::wstring warning;
};

// One walk of the text (ScanText): where it is, the chord or directive open,
// the lyric line gathered so far, and the chords it looked up.
struct TSongFile::TScanWalk
{
    TScanWalk(TSongOutput& output, const wchar_t* walked, std::size_t end, std::size_t place, bool chorus,
              bool tab, bool replaying, bool autoSpacing, bool chords)
        : out(output), prefs(output.Prefs()), text(walked), length(end), replay(replaying),
          autoSpace(autoSpacing), printChords(chords), chordsSeen(!output.IgnoresChords()),
          lookUpChords(chords && (chordsSeen || prefs.debugOutputErrors)), p(place), inChorus(chorus),
          inTab(tab), stops(tab ? &kStopsInTab : &kStopsOutsideTab), bodyNotStarted(!replaying), lineStart(place)
    {
    }
    TScanWalk(const TScanWalk&) = delete;
    TScanWalk& operator=(const TScanWalk&) = delete;

    void Report(int code)
    {
        result = code;
        resultFromBreak = false;
    }
    void StartBody()
    {
        if (bodyNotStarted) {
            Report(out.BeginSongBody());
            bodyNotStarted = false;
        }
    }
    void StartLine()
    {
        n = 0;
        lineHasChord = false;
        lineHasText = false;
        lineDone = false;
        lineStart = p;
    }
    // A run of characters that are no stop: part of the open token, which
    // is read when its bracket closes, or lyric text.
    void ScanRun();
    // A "#" that starts a line outside a tab: the line is a comment.
    void SkipCommentLine();

    TSongOutput& out;
    const TCXPrefValues& prefs;
    const wchar_t* const text;
    const std::size_t length;
    const bool replay; // a replayed part lies within the body
    const bool autoSpace;
    const bool printChords;
    // A visitor that ignores chords and lines sees a chord only through the
    // "Undefined chord" warning, which shows only with debug output on.
    const bool chordsSeen;
    const bool lookUpChords;

    std::size_t p;
    bool inChorus;
    bool inTab;
    const TStops* stops;
    bool inChord = false;
    bool inDirective = false;
    bool bodyNotStarted;
    // Where the open chord or directive token starts, kNoToken when none.
    std::size_t tokenStart = kNoToken;
    int result = kOutputContinue;
    // Whether the latest result came from {column_break}, {new_page} or
    // {new_physical_page}: those are not read again after a full page.
    bool resultFromBreak = false;

    // The line being read, and its lyric text gathered so far.
    std::size_t lineStart;
    std::size_t n = 0;
    bool lineHasChord = false;
    bool lineHasText = false;
    bool lineDone = false;
    wchar_t line[kLineBufferSize + 1];

    // A song repeats a handful of chords many times, and each lookup would
    // work out the shift and key again, transpose the name and search the
    // song's and the chord table's maps. The chords looked up hold for the
    // shift and key, which only directives change; a {define} may change
    // what a name stands for.
    bool chordContextKnown = false;
    int8_t shift = 0;
    const Cantabrix::TChordDef* key = nullptr;
    std::vector<TChordLookup> chords;
    TChordLookup uncached; // a chord beyond those kept
};

void TSongFile::TScanWalk::ScanRun()
{
    if (inChord || inDirective) {
        do
            ++p;
        while (p < length && !(*stops)(text[p]));
    } else if (printChords) {
        // A run of lyric text, up to the next bracket or line end or as far
        // as the line buffer or the text goes.
        const std::size_t end = std::min(length, p + (kLineBufferSize - n));
        std::size_t q = p + 1;
        while (q < end && !(*stops)(text[q]))
            ++q;
        if (chordsSeen) {
            std::wmemcpy(line + n, text + p, q - p);
            for (std::size_t i = p; !lineHasText && i < q; ++i)
                lineHasText = !SongText::IsSpace(text[i]);
        }
        n += q - p;
        p = q;
    } else {
        // Without chords, leading spaces are dropped and runs of spaces
        // become one.
        const wchar_t c = text[p];
        if (!(c == L' ' && (n == 0 || line[n - 1] == L' '))) {
            line[n++] = c;
            if (!lineHasText && !SongText::IsSpace(c))
                lineHasText = true;
        }
        ++p;
    }
}

void TSongFile::TScanWalk::SkipCommentLine()
{
    std::size_t q = p;
    while (text[q] != 0 && text[q] != kCR && text[q] != kLF)
        ++q;
    p = LastOfLineBreak(text, q);
    lineDone = true;
}

int TSongFile::ScanText(std::size_t& place, std::size_t end, bool inChorus, bool inTab, bool replay)
{
    if (!mOutput || !HasText())
        return kOutputContinue;
    TScanWalk walk(*mOutput, mText.get(), std::min<std::size_t>(end, mTextLength), place, inChorus, inTab, replay,
                   mAutoSpace, mPrintChords);
    const TPlaceKeeper keeper(place, walk.p);
    while (walk.result == kOutputContinue && walk.p < walk.length && walk.text[walk.p] != 0)
        ScanLine(walk);
    return FinishScan(walk);
}

void TSongFile::ScanLine(TScanWalk& walk)
{
    walk.StartLine();
    const wchar_t* const text = walk.text;
    while (!walk.lineDone && text[walk.p] != 0 && walk.result == kOutputContinue) {
        // A line longer than the buffer is cut: what was gathered is dropped
        // and gathering starts again here as if a line began.
        if (walk.p >= walk.length || walk.n >= kLineBufferSize)
            break;

        const wchar_t c = text[walk.p];
        if (!(*walk.stops)(c) && !(c == L'#' && walk.p == walk.lineStart && !walk.inTab)) {
            walk.ScanRun();
            continue;
        }
        if ((c == L'[' && !walk.inTab) || c == L'{') {
            OpenToken(walk, c);
        } else if ((c == L']' && !walk.inTab) || c == L'}') {
            if (walk.inChord) {
                CloseChord(walk);
            } else if (walk.inDirective) {
                CloseDirective(walk);
            } else {
                mWarnAt = walk.p;
                Warn(L"']' or '}' found with no matching '[' or '{'");
            }
        } else if (c == kCR || c == kLF) {
            EndLine(walk);
        } else if (c == L'#') {
            walk.SkipCommentLine();
        }
        // A NUL ends the text; anything else was handled above.

        if (text[walk.p] != 0)
            ++walk.p;
    }
}

void TSongFile::OpenToken(TScanWalk& walk, wchar_t bracket)
{
    if (walk.inChord) {
        mWarnAt = walk.p;
        Warn(bracket == L'[' ? L"Opening a chord within a chord!" : L"Opening a directive within a chord!");
        return;
    }
    (bracket == L'[' ? walk.inChord : walk.inDirective) = true;
    walk.tokenStart = walk.p + 1;
}

void TSongFile::CloseChord(TScanWalk& walk)
{
    TSongOutput& out = walk.out;
    walk.inChord = false;
    walk.StartBody();
    if (walk.printChords && walk.chordsSeen && !walk.lineHasChord)
        walk.Report(out.BeginChordRow());
    if (walk.lookUpChords) {
        const std::wstring_view token = walk.tokenStart != kNoToken
                                            ? std::wstring_view(walk.text + walk.tokenStart, walk.p - walk.tokenStart)
                                            : std::wstring_view();
        TChordLookup& chord = LookUpChord(walk, token);
        const Cantabrix::TChordDef* def = chord.def;
        if (!def) {
            mWarnAt = walk.tokenStart != kNoToken ? walk.tokenStart - 1 : walk.p;
            WarnLimited(chord.UndefinedWarning());
            if (walk.chordsSeen) {
                if (!mPlaceholderChord)
                    mPlaceholderChord = std::make_unique<Cantabrix::TChordDef>();
                else
                    *mPlaceholderChord = Cantabrix::TChordDef();
                mPlaceholderChord->SetName(chord.name);
                if (mUkulele)
                    mPlaceholderChord->MakeFourString();
                def = mPlaceholderChord.get();
            }
        } else if (walk.chordsSeen) {
            mUsedChords.insert(def);
        }
        if (walk.chordsSeen) {
            walk.line[walk.n] = 0;
            walk.Report(out.Chord(*def, walk.line));
        }
    }
    walk.lineHasChord = true;
    walk.tokenStart = kNoToken;
}

TSongFile::TChordLookup& TSongFile::LookUpChord(TScanWalk& walk, std::wstring_view token)
{
    if (!walk.chordContextKnown) {
        const int8_t shift = ChordShift(walk.prefs);
        const Cantabrix::TChordDef* key = KeyContext(walk.prefs);
        if (shift != walk.shift || key != walk.key)
            walk.chords.clear();
        walk.shift = shift;
        walk.key = key;
        walk.chordContextKnown = true;
    }
    // Most chords are a few letters long: their heads tell most of them
    // apart, and the others are compared letter by letter.
    const std::uint64_t head = TChordLookup::Head(token);
    const auto same = [token](std::wstring_view kept) {
        for (std::size_t i = 0; i < token.size(); ++i)
            if (kept[i] != token[i])
                return false;
        return true;
    };
    for (TChordLookup& chord : walk.chords)
        if (chord.head == head && same(chord.token))
            return chord;

    TChordLookup found(token, Cantabrix::TransposeChordName(token, walk.shift));
    if (mSongChords)
        found.def = mUkulele ? mSongChords->FindFourString(found.name, walk.key)
                             : mSongChords->Find(found.name, walk.key);
    if (!found.def)
        found.def = TableChord(found.name, walk.key, mUkulele);
    if (walk.chords.size() < kMaxCachedChords) {
        walk.chords.push_back(std::move(found));
        return walk.chords.back();
    }
    walk.uncached = std::move(found);
    return walk.uncached;
}

void TSongFile::CloseDirective(TScanWalk& walk)
{
    walk.inDirective = false;
    // After a chord closed inside the directive there is no token start, and
    // the directive is dropped.
    const std::wstring_view token = walk.tokenStart != kNoToken
                                        ? std::wstring_view(walk.text + walk.tokenStart, walk.p - walk.tokenStart)
                                        : std::wstring_view();
    walk.tokenStart = kNoToken;
    walk.p = LastOfLineBreak(walk.text, walk.p + 1);
    walk.lineDone = true;
    if (token.empty())
        return;

    const bool wasInChorus = walk.inChorus;
    if (mRecall)
        mRecall->resumeHere = !walk.replay && mRecall->pausedLine == walk.lineStart;
    mWarnAt = static_cast<std::size_t>(token.data() - walk.text) - 1;
    walk.Report(HandleDirective(token, walk.inChorus, walk.inTab, walk.bodyNotStarted, walk.printChords));
    if (!wasInChorus && walk.inChorus)
        mOpenChorusAt = mWarnAt;
    walk.resultFromBreak = IsPageBreakDirective(mLastDirective);
    // The key, the capo and the song's own chords change only here.
    walk.chordContextKnown = false;
    if (mLastDirective == SongDirective::kDefine)
        walk.chords.clear();
    if (!walk.replay)
        NoteChorusBounds(wasInChorus, walk.inChorus, walk.lineStart, walk.p + 1);
    if (mRecall && mRecall->replayRequested) {
        if (walk.result == kOutputContinue)
            walk.Report(ReplayChorus(walk.lineStart));
        mRecall->replayRequested = false;
        mLastDirective = SongDirective::kChorus;
        // The chorus shown again may have defined chords of its own.
        walk.chords.clear();
    }
    walk.stops = walk.inTab ? &kStopsInTab : &kStopsOutsideTab;
}

void TSongFile::EndLine(TScanWalk& walk)
{
    TSongOutput& out = walk.out;
    mWarnAt = walk.p;
    if (walk.inDirective)
        Warn(L"Line ends while in a directive!");
    if (walk.inChord)
        Warn(L"Line ends while in a chord!");
    if (walk.chordsSeen && ((walk.printChords && walk.lineHasChord) || !walk.autoSpace))
        walk.Report(out.EndChordRow());
    if (walk.bodyNotStarted && (walk.printChords || !walk.inTab))
        walk.StartBody();
    if (walk.chordsSeen && (!walk.lineHasChord || walk.lineHasText || !walk.autoSpace) &&
        (walk.printChords || !walk.inTab)) {
        walk.line[walk.n] = 0;
        walk.Report(out.LyricLine(walk.line));
    }
    // An unclosed bracket never carries over into the next line.
    walk.inChord = false;
    walk.inDirective = false;
    walk.tokenStart = kNoToken;
    walk.p = LastOfLineBreak(walk.text, walk.p);
    walk.lineDone = true;
}

int TSongFile::FinishScan(TScanWalk& walk)
{
    if (walk.result == kOutputContinue && walk.replay)
        return kOutputContinue;
    if (walk.result == kOutputContinue) {
        if (walk.inChorus) {
            mWarnAt = mOpenChorusAt;
            Warn(L"Chorus not closed.");
        }
        if (walk.printChords && mPrintGrids && walk.chordsSeen) {
            const TCXPrefValues& prefs = walk.prefs;
            const TChordSet withoutGrids = NoGridSet(prefs);
            TChordSet grids;
            for (const Cantabrix::TChordDef* def : mUsedChords)
                if (!withoutGrids.count(def))
                    grids.insert(grids.end(), def);
            const TChordSet friendlyKeys = FriendlyKeySet(prefs);
            const Cantabrix::TChordDef* key = KeyContext(prefs);
            const bool unfriendly = !friendlyKeys.empty() && key && !friendlyKeys.count(key);
            if (!unfriendly)
                walk.out.ChordGrids(grids);
        }
        mCurrentKey = 0;
        return kOutputDone;
    }
    if (walk.result == kOutputPageFull) {
        // The resumed walk reads the whole line again, unless a page or column
        // break asked for the new page: that one is done.
        if (!walk.resultFromBreak)
            walk.p = walk.lineStart;
        return kOutputPageFull;
    }
    return walk.result;
}

void TSongFile::NoteChorusBounds(bool wasInChorus, bool inChorus, std::size_t directiveLine,
                                 std::size_t nextLine)
{
    if (mLastDirective == SongDirective::kStartOfChorus && inChorus) {
        if (!mRecall)
            mRecall = std::make_unique<TChorusRecall>();
        mRecall->openedAt = nextLine;
    } else if (mLastDirective == SongDirective::kEndOfChorus && wasInChorus && !inChorus && mRecall &&
               mRecall->openedAt != TChorusRecall::kNone) {
        // Text before the {eoc} on its line is dropped, so the chorus ends
        // with the line before.
        mRecall->from = mRecall->openedAt;
        mRecall->to = std::max(directiveLine, mRecall->openedAt);
        mRecall->openedAt = TChorusRecall::kNone;
    }
}

TSongFile::TBytesWalk TSongFile::ScanBytes(TSongBytes& bytes)
{
    // Only text whose characters are single bytes or UTF-8 sequences, walked
    // for a visitor that sees neither chords nor lyric lines.
    if (!mOutput || !mOutput->IgnoresChords() || mOutput->Prefs().debugOutputErrors)
        return TBytesWalk::Undecided;
    const bool utf8 = bytes.encoding == TSongEncoding::Utf8;
    if (!utf8 && bytes.encoding != TSongEncoding::Ansi)
        return TBytesWalk::Undecided;

    // A byte-order mark is not part of the text.
    char* const text = bytes.data + bytes.markSize;
    std::size_t length = bytes.size - bytes.markSize;
    if (length == 0)
        return TBytesWalk::NoText;

    // A text that starts with a NUL shows nothing.
    if (text[0] == 0) {
        mCurrentKey = 0;
        return TBytesWalk::Done;
    }
    // The text ends at its first NUL and with a line break, as decoding
    // leaves it; the bytes changed for that are put back afterwards. A NUL
    // follows the text, so every search below stops at its end at the latest.
    if (const void* nul = std::memchr(text, 0, length))
        length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    const TBytesRestorer restorer(text + length);
    if (text[length - 1] != kCR && text[length - 1] != kLF) {
        text[length] = kCR;
        text[length + 1] = kLF;
        text[length + 2] = text[length + 3] = 0;
        length += 2;
    }
    // Counting a line's characters is left to the walk of the decoded text;
    // this walk takes only texts whose lines the line buffer cannot cut.
    if (!LinesFitLineBuffer(text, length))
        return TBytesWalk::Undecided;

    TSongOutput& out = *mOutput;
    const bool printChords = mPrintChords;
    bool inChorus = false;
    bool inTab = false;
    bool bodyNotStarted = true;
    int result = kOutputContinue;
    // Reused from song to song; the handler copies the text before it calls
    // anything that could walk another song.
    thread_local std::wstring token;
    mCurrentKey = -1;

    auto startBody = [&]() {
        if (bodyNotStarted) {
            result = out.BeginSongBody();
            bodyNotStarted = false;
        }
    };
    // Where a chord opened at p ends: after its closing bracket (true), or
    // at the line break or NUL that ends the line inside it (false).
    auto skipChord = [&](std::size_t& p) {
        ++p;
        while (!kChordByteStops(text[p]))
            ++p;
        if (text[p] != ']' && text[p] != '}')
            return false;
        startBody();
        ++p;
        return true;
    };

    // Where the next "{" is, found once for many lines.
    std::size_t nextOpen = NextByte(text, 0, length, '{');
    std::size_t p = 0;
    while (result == kOutputContinue && text[p] != 0) {
        // A line starts at p. Once the body has started, a line without a
        // "{" shows nothing: its chords and its end would only start the
        // body, and a "}" or "]" could close no directive. Neither does a
        // comment line. Lines are passed over up to the next "{".
        if (!bodyNotStarted) {
            if (nextOpen < p)
                nextOpen = NextByte(text, p, length, '{');
            if (nextOpen == length)
                break;
            std::size_t braceLine = nextOpen;
            while (braceLine > p && text[braceLine - 1] != kCR && text[braceLine - 1] != kLF)
                --braceLine;
            p = braceLine;
        }
        if (text[p] == '#' && !inTab) {
            while (text[p] != 0 && text[p] != kCR && text[p] != kLF)
                ++p;
            p = LastOfLineBreak(text, p);
            if (text[p] != 0)
                ++p;
            continue;
        }

        bool lineDone = false;
        while (!lineDone && result == kOutputContinue) {
            p = FindByteStop(text, p, '{', inTab ? '{' : '[');
            if (text[p] == '[') {
                skipChord(p);
                continue;
            }
            if (text[p] == '{') {
                // A directive, up to its closing bracket or the line's end.
                std::size_t tokenStart = p + 1;
                bool hadToken = true;
                ++p;
                for (;;) {
                    const TByteStops& stops = inTab ? kDirectiveByteStopsInTab : kDirectiveByteStops;
                    while (!stops(text[p]))
                        ++p;
                    if (text[p] == '{') {
                        tokenStart = ++p;
                        hadToken = true;
                    } else if (text[p] == '[') {
                        // A chord closed inside the directive leaves it no token.
                        if (skipChord(p))
                            hadToken = false;
                        if (result != kOutputContinue)
                            break;
                    } else {
                        break;
                    }
                }
                if (result != kOutputContinue)
                    break;
                if (text[p] == ']' || text[p] == '}') {
                    const std::size_t tokenEnd = p;
                    p = LastOfLineBreak(text, p + 1);
                    if (text[p] != 0)
                        ++p;
                    lineDone = true;
                    if (hadToken && tokenEnd > tokenStart) {
                        const std::string_view raw(text + tokenStart, tokenEnd - tokenStart);
                        token.resize(raw.size());
                        if (utf8)
                            token.resize(DecodeUtf8Into(raw, token.data()));
                        else
                            DecodeAnsiInto(raw, token.data());
                        // Byte offsets are no places in the decoded text.
                        mWarnAt = kNoPlace;
                        ReplaceStrayControls(token.data(), token.size());
                        result = HandleDirective(token, inChorus, inTab, bodyNotStarted, printChords);
                    }
                    continue;
                }
                // The line ends inside the directive, which is dropped.
            }
            if (text[p] == kCR || text[p] == kLF) {
                if (bodyNotStarted && (printChords || !inTab))
                    startBody();
                p = LastOfLineBreak(text, p) + 1;
            }
            // Else the NUL after the text.
            lineDone = true;
        }
    }
    if (result == kOutputContinue)
        mCurrentKey = 0;
    return TBytesWalk::Done;
}
