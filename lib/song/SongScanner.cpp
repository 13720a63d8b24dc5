// The character scanner: splits each line of the decoded text into chords,
// lyric text, comment lines and directives, and reports them to the current
// output in text order.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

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
    for (std::size_t i = count.index; i < at; ++i) {
        // CR LF, LF and a lone CR each end a line.
        if (text[i] == kLF || (text[i] == kCR && text[i + 1] != kLF)) {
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

int TSongFile::WarnLimited(std::wstring text)
{
    if (text.size() > kWarningBufferSize - 1)
        text.resize(kWarningBufferSize - 1);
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

int TSongFile::ScanText(std::size_t& place, std::size_t end, bool inChorus, bool inTab, bool replay)
{
    if (!mOutput || !HasText())
        return kOutputContinue;

    TSongOutput& out = *mOutput;
    const TCXPrefValues& prefs = out.Prefs();
    const bool autoSpace = mAutoSpace;
    const bool printChords = mPrintChords;
    // A visitor that ignores chords and lines sees a chord only through the
    // "Undefined chord" warning, which shows only with debug output on.
    const bool chordsSeen = !out.IgnoresChords();
    const bool lookUpChords = printChords && (chordsSeen || prefs.debugOutputErrors);
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();

    bool inChord = false;
    bool inDirective = false;
    // A replayed part lies within the body.
    bool bodyNotStarted = !replay;
    // Where the open chord or directive token starts, kNoToken when none.
    constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);
    std::size_t tokenStart = kNoToken;
    int result = kOutputContinue;
    // Whether the latest result came from {column_break}, {new_page} or
    // {new_physical_page}: those are not read again after a full page.
    bool resultFromBreak = false;

    const wchar_t* const text = mText.get();
    const std::size_t length = std::min<std::size_t>(end, mTextLength);
    std::size_t p = place;
    const TPlaceKeeper keeper(place, p);
    std::size_t lineStart = p;
    const TStops* stops = inTab ? &kStopsInTab : &kStopsOutsideTab;
    wchar_t line[kLineBufferSize + 1];

    auto report = [&](int code) {
        result = code;
        resultFromBreak = false;
    };
    auto startBody = [&]() {
        if (bodyNotStarted) {
            report(out.BeginSongBody());
            bodyNotStarted = false;
        }
    };

    while (result == kOutputContinue && p < length && text[p] != 0) {
        std::size_t n = 0;
        bool lineHasChord = false;
        bool lineHasText = false;
        bool lineDone = false;
        lineStart = p;

        while (!lineDone && text[p] != 0 && result == kOutputContinue) {
            // A line longer than the buffer is cut: what was gathered is
            // dropped and gathering starts again here as if a line began.
            if (p >= length || n >= kLineBufferSize)
                break;

            const wchar_t c = text[p];
            if (!(*stops)(c) && !(c == L'#' && p == lineStart && !inTab)) {
                if (inChord || inDirective) {
                    // Part of the token, which is read when its bracket closes.
                    do
                        ++p;
                    while (p < length && !(*stops)(text[p]));
                } else if (printChords) {
                    // A run of lyric text, up to the next bracket or line end
                    // or as far as the line buffer or the text goes.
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
                    // Without chords, leading spaces are dropped and runs of
                    // spaces become one.
                    if (!(c == L' ' && (n == 0 || line[n - 1] == L' '))) {
                        line[n++] = c;
                        if (!lineHasText && !SongText::IsSpace(c))
                            lineHasText = true;
                    }
                    ++p;
                }
                continue;
            }

            if (c == L'[' && !inTab) {
                if (!inChord) {
                    inChord = true;
                    tokenStart = p + 1;
                } else {
                    mWarnAt = p;
                    Warn(L"Opening a chord within a chord!");
                }
            } else if (c == L'{') {
                if (!inChord) {
                    inDirective = true;
                    tokenStart = p + 1;
                } else {
                    mWarnAt = p;
                    Warn(L"Opening a directive within a chord!");
                }
            } else if ((c == L']' && !inTab) || c == L'}') {
                if (inChord) {
                    inChord = false;
                    startBody();
                    if (printChords && chordsSeen && !lineHasChord)
                        report(out.BeginChordRow());
                    if (lookUpChords) {
                        const std::wstring_view token =
                            tokenStart != kNoToken ? std::wstring_view(text + tokenStart, p - tokenStart)
                                                   : std::wstring_view();
                        const std::wstring name = Cantabrix::TransposeChordName(token, ChordShift(prefs));
                        const Cantabrix::TChordDef* key = KeyContext(prefs);
                        const Cantabrix::TChordDef* def = nullptr;
                        if (mSongChords)
                            def = mUkulele ? mSongChords->FindFourString(name, key)
                                           : mSongChords->Find(name, key);
                        if (!def)
                            def = mUkulele ? table.FindFourString(name, key) : table.Find(name, key);
                        if (!def) {
                            mWarnAt = tokenStart != kNoToken ? tokenStart - 1 : p;
                            WarnLimited(L"Undefined chord: " + name);
                            if (chordsSeen) {
                                if (!mPlaceholderChord)
                                    mPlaceholderChord = std::make_unique<Cantabrix::TChordDef>();
                                else
                                    *mPlaceholderChord = Cantabrix::TChordDef();
                                mPlaceholderChord->SetName(name);
                                if (mUkulele)
                                    mPlaceholderChord->MakeFourString();
                                def = mPlaceholderChord.get();
                            }
                        } else if (chordsSeen) {
                            mUsedChords.insert(def);
                        }
                        if (chordsSeen) {
                            line[n] = 0;
                            report(out.Chord(*def, line));
                        }
                    }
                    lineHasChord = true;
                    tokenStart = kNoToken;
                } else if (inDirective) {
                    inDirective = false;
                    // After a chord closed inside the directive there is no
                    // token start, and the directive is dropped.
                    const bool hadToken = tokenStart != kNoToken;
                    const std::wstring_view token =
                        hadToken ? std::wstring_view(text + tokenStart, p - tokenStart) : std::wstring_view();
                    tokenStart = kNoToken;
                    p = LastOfLineBreak(text, p + 1);
                    lineDone = true;
                    if (!token.empty()) {
                        const bool wasInChorus = inChorus;
                        if (mRecall)
                            mRecall->resumeHere = !replay && mRecall->pausedLine == lineStart;
                        mWarnAt = static_cast<std::size_t>(token.data() - text) - 1;
                        report(HandleDirective(token, inChorus, inTab, bodyNotStarted, printChords));
                        if (!wasInChorus && inChorus)
                            mOpenChorusAt = mWarnAt;
                        resultFromBreak = IsPageBreakDirective(mLastDirective);
                        if (!replay)
                            NoteChorusBounds(wasInChorus, inChorus, lineStart, p + 1);
                        if (mRecall && mRecall->replayRequested) {
                            if (result == kOutputContinue)
                                report(ReplayChorus(lineStart));
                            mRecall->replayRequested = false;
                            mLastDirective = SongDirective::kChorus;
                        }
                        stops = inTab ? &kStopsInTab : &kStopsOutsideTab;
                    }
                } else {
                    mWarnAt = p;
                    Warn(L"']' or '}' found with no matching '[' or '{'");
                }
            } else if (c == kCR || c == kLF) {
                mWarnAt = p;
                if (inDirective)
                    Warn(L"Line ends while in a directive!");
                if (inChord)
                    Warn(L"Line ends while in a chord!");
                if (chordsSeen && ((printChords && lineHasChord) || !autoSpace))
                    report(out.EndChordRow());
                if (bodyNotStarted && (printChords || !inTab))
                    startBody();
                if (chordsSeen && (!lineHasChord || lineHasText || !autoSpace) && (printChords || !inTab)) {
                    line[n] = 0;
                    report(out.LyricLine(line));
                }
                // An unclosed bracket never carries over into the next line.
                inChord = false;
                inDirective = false;
                tokenStart = kNoToken;
                p = LastOfLineBreak(text, p);
                lineDone = true;
            } else if (c == L'#') {
                // A comment line (the "#" is its first character, outside a tab).
                std::size_t q = p;
                while (text[q] != 0 && text[q] != kCR && text[q] != kLF)
                    ++q;
                p = LastOfLineBreak(text, q);
                lineDone = true;
            }
            // A NUL ends the text; anything else was handled above.

            if (text[p] != 0)
                ++p;
        }
    }

    if (result == kOutputContinue && replay)
        return kOutputContinue;
    if (result == kOutputContinue) {
        if (inChorus) {
            mWarnAt = mOpenChorusAt;
            Warn(L"Chorus not closed.");
        }
        if (printChords && mPrintGrids && chordsSeen) {
            const TChordSet withoutGrids = NoGridSet(prefs);
            TChordSet grids;
            for (const Cantabrix::TChordDef* def : mUsedChords)
                if (!withoutGrids.count(def))
                    grids.insert(grids.end(), def);
            const TChordSet friendlyKeys = FriendlyKeySet(prefs);
            const Cantabrix::TChordDef* key = KeyContext(prefs);
            const bool unfriendly = !friendlyKeys.empty() && key && !friendlyKeys.count(key);
            if (!unfriendly)
                out.ChordGrids(grids);
        }
        mCurrentKey = 0;
        return kOutputDone;
    }
    if (result == kOutputPageFull) {
        // The resumed walk reads the whole line again, unless a page or column
        // break asked for the new page: that one is done.
        if (!resultFromBreak)
            p = lineStart;
        return kOutputPageFull;
    }
    return result;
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
