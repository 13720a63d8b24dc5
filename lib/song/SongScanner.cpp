// The character scanner: splits each line of the decoded text into chords,
// lyric text, comment lines and directives, and reports them to the current
// output in text order.

#include <cwctype>
#include <string>

#include "chords/CXChords.h"
#include "chords/ChordNames.h"
#include "prefs/CXPrefs.h"
#include "song/Directives.h"
#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "song/Transpose.h"

namespace {

// Lyric characters gathered per line; a longer line is cut (see below).
constexpr std::size_t kLineBufferSize = 1024;
// Formatted warnings keep the length of the original's message buffer.
constexpr std::size_t kWarningBufferSize = 1024;

constexpr wchar_t kCR = L'\r';
constexpr wchar_t kLF = L'\n';

// Past a line break at q (CR, then LF, each at most once): the position of
// its last character, so that the loop's advance lands after it. Without a
// break q - 1 is returned, which the caller guarantees is a real character.
std::size_t LastOfLineBreak(const wchar_t* text, std::size_t q)
{
    if (text[q] == kCR)
        ++q;
    if (text[q] == kLF)
        ++q;
    return q - 1;
}

} // namespace

const Cantabrix::TChordDef* TSongFile::KeyContext(const TCXPrefValues& prefs) const
{
    return DisplayedKey(mCurrentKey < 0 ? 0 : mCurrentKey, prefs);
}

int TSongFile::WarnLimited(std::wstring text)
{
    if (text.size() > kWarningBufferSize - 1)
        text.resize(kWarningBufferSize - 1);
    return mOutput->Warning(text.c_str());
}

int TSongFile::Scan(bool inChorus, bool inTab)
{
    if (!mOutput || !HasText())
        return kOutputContinue;

    TSongOutput& out = *mOutput;
    const TCXPrefValues& prefs = out.Prefs();
    mFriendlyKeys = FriendlyKeySet(prefs);
    mChordsWithoutGrids = NoGridSet(prefs);
    const bool autoSpace = mAutoSpace;
    const bool printChords = mPrintChords;
    Cantabrix::TCXChords& table = Cantabrix::TCXChords::Instance();

    bool inChord = false;
    bool inDirective = false;
    bool bodyNotStarted = true;
    // Where the open chord or directive token starts, kNoToken when none.
    constexpr std::size_t kNoToken = static_cast<std::size_t>(-1);
    std::size_t tokenStart = kNoToken;
    std::wstring token;
    int result = kOutputContinue;
    // Whether the latest result came from {column_break}, {new_page} or
    // {new_physical_page}: those are not read again after a full page.
    bool resultFromBreak = false;

    const wchar_t* const text = mText.get();
    const std::size_t length = mTextLength;
    std::size_t& p = mPlace;
    std::size_t lineStart = p;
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
            if (c == L'[' && !inTab) {
                if (!inChord) {
                    inChord = true;
                    tokenStart = p + 1;
                } else {
                    out.Warning(L"Opening a chord within a chord!");
                }
            } else if (c == L'{') {
                if (!inChord) {
                    inDirective = true;
                    tokenStart = p + 1;
                } else {
                    out.Warning(L"Opening a directive within a chord!");
                }
            } else if ((c == L']' && !inTab) || c == L'}') {
                if (inChord) {
                    inChord = false;
                    if (tokenStart != kNoToken)
                        token.assign(text + tokenStart, p - tokenStart);
                    else
                        token.clear();
                    const std::wstring name = Cantabrix::TransposeChordName(token, mTransposition);
                    startBody();
                    if (printChords && !lineHasChord)
                        report(out.BeginChordRow());
                    line[n] = 0;
                    if (printChords) {
                        const Cantabrix::TChordDef* key = KeyContext(prefs);
                        const Cantabrix::TChordDef* def =
                            mUkulele ? mSongChords->FindFourString(name, key) : mSongChords->Find(name, key);
                        if (!def)
                            def = mUkulele ? table.FindFourString(name, key) : table.Find(name, key);
                        if (!def) {
                            WarnLimited(L"Undefined chord: " + name);
                            mPlaceholderChord = Cantabrix::TChordDef();
                            mPlaceholderChord.SetName(name);
                            if (mUkulele)
                                mPlaceholderChord.MakeFourString();
                            def = &mPlaceholderChord;
                        } else {
                            mUsedChords.insert(def);
                        }
                        report(out.Chord(*def, line));
                    }
                    lineHasChord = true;
                    tokenStart = kNoToken;
                } else if (inDirective) {
                    inDirective = false;
                    const bool hadToken = tokenStart != kNoToken;
                    // After a chord closed inside the directive there is no
                    // token start, and the directive is dropped below.
                    if (hadToken)
                        token.assign(text + tokenStart, p - tokenStart);
                    tokenStart = kNoToken;
                    p = LastOfLineBreak(text, p + 1);
                    lineDone = true;
                    if (hadToken && !token.empty()) {
                        report(HandleDirective(token, inChorus, inTab, bodyNotStarted, printChords));
                        resultFromBreak = IsPageBreakDirective(mLastDirective);
                    }
                } else {
                    out.Warning(L"']' or '}' found with no matching '[' or '{'");
                }
            } else if (c == kCR || c == kLF) {
                if (inDirective)
                    out.Warning(L"Line ends while in a directive!");
                if (inChord)
                    out.Warning(L"Line ends while in a chord!");
                line[n] = 0;
                if ((printChords && lineHasChord) || !autoSpace)
                    report(out.EndChordRow());
                if (bodyNotStarted && (printChords || !inTab))
                    startBody();
                if ((!lineHasChord || lineHasText || !autoSpace) && (printChords || !inTab))
                    report(out.LyricLine(line));
                // An unclosed bracket never carries over into the next line.
                inChord = false;
                inDirective = false;
                tokenStart = kNoToken;
                p = LastOfLineBreak(text, p);
                lineDone = true;
            } else if (c == L'#' && p == lineStart && !inTab) {
                std::size_t q = p;
                while (text[q] != 0 && text[q] != kCR && text[q] != kLF)
                    ++q;
                p = LastOfLineBreak(text, q);
                lineDone = true;
            } else if (!inChord && !inDirective) {
                const bool collapse = !printChords && c == L' ' && (n == 0 || line[n - 1] == L' ');
                if (!collapse) {
                    line[n++] = c;
                    if (!std::iswspace(c))
                        lineHasText = true;
                }
            }
            // Any other character inside a chord or directive belongs to its token.

            if (text[p] != 0)
                ++p;
        }
    }

    if (result == kOutputContinue) {
        if (printChords && mPrintGrids) {
            TChordSet grids;
            for (const Cantabrix::TChordDef* def : mUsedChords)
                if (!mChordsWithoutGrids.count(def))
                    grids.insert(grids.end(), def);
            const Cantabrix::TChordDef* key = KeyContext(prefs);
            const bool unfriendly = !mFriendlyKeys.empty() && key && !mFriendlyKeys.count(key);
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
