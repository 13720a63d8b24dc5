/*
 * Gives chord definitions a sort order and supplies the visitor's constructors and default
 * answers. The constructors copy page settings into members and fix which settings record mPrefs
 * reads, either an own copy or the caller's. Most optional steps either let the walk go on or pass
 * through a virtual step such as Comment, whose result code goes back unchanged so that a full
 * page still stops the reader.
 */
#include "song/SongOutput.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "chords/CXChords.h"
#include "platform/Codepage.h"

bool TChordDefLess::operator()(const Cantabrix::TChordDef* a, const Cantabrix::TChordDef* b) const
{
    // Compares name + key signature as one text without building it.
    const std::wstring_view parts[2][2] = {{a->Name(), a->KeySignature()}, {b->Name(), b->KeySignature()}};
    std::size_t part[2] = {0, 0};
    std::size_t pos[2] = {0, 0};
    for (;;) {
        for (int side = 0; side < 2; ++side) {
            // A loop rather than a single test, so that an empty name or signature is stepped over
            // before any character is read.
            while (part[side] < 2 && pos[side] >= parts[side][part[side]].size()) {
                ++part[side];
                pos[side] = 0;
            }
        }
        const bool endA = part[0] == 2;
        const bool endB = part[1] == 2;
        // A text that is a prefix of the other sorts first. When both end together neither is
        // less: name "A" with signature "m" equals name "Am" with an empty signature.
        if (endA || endB)
            return endA && !endB;
        const wchar_t ca = parts[0][part[0]][pos[0]];
        const wchar_t cb = parts[1][part[1]][pos[1]];
        if (ca != cb)
            return ca < cb;
        ++pos[0];
        ++pos[1];
    }
}

TSongOutput::TSongOutput() : TSongOutput(TSingleton<TCXPrefs>::Instance().Snapshot()) {}

// mPrefs points into mOwnPrefs, so mOwnPrefs must stay declared before it: members are initialized
// in declaration order.
TSongOutput::TSongOutput(const TCXPrefValues& prefs)
    : songsPerPage(prefs.songsPerPage), marginTop(prefs.marginTopInches),
      marginBottom(prefs.marginBottomInches), marginLeft(prefs.marginLeftInches),
      marginRight(prefs.marginRightInches), printTableOfContents(prefs.printTableOfContents),
      doReMi(prefs.doReMi), mOwnPrefs(prefs), mPrefs(&*mOwnPrefs),
      mChordReader(Cantabrix::TCXChords::Instance())
{
}

TSongOutput::TSongOutput(const TCXPrefValues& prefs, TBorrowedPrefs)
    : songsPerPage(prefs.songsPerPage), marginTop(prefs.marginTopInches),
      marginBottom(prefs.marginBottomInches), marginLeft(prefs.marginLeftInches),
      marginRight(prefs.marginRightInches), printTableOfContents(prefs.printTableOfContents),
      doReMi(prefs.doReMi), mPrefs(&prefs), mChordReader(Cantabrix::TCXChords::Instance())
{
}

TSongOutput::~TSongOutput() = default;

int TSongOutput::GuitarComment(const wchar_t* text)
{
    return Comment(text);
}

int TSongOutput::Key(const Cantabrix::TChordDef&)
{
    return kOutputContinue;
}

int TSongOutput::Artist(const wchar_t*)
{
    return kOutputContinue;
}

int TSongOutput::Copyright(const wchar_t*)
{
    return kOutputContinue;
}

int TSongOutput::Image(const wchar_t*, int32_t, int32_t, float, bool, int32_t, const wchar_t*)
{
    return kOutputContinue;
}

int TSongOutput::StyledComment(TCommentStyle, const wchar_t* text)
{
    return Comment(text);
}

// Only a null label is skipped; an empty one still reaches Comment.
int TSongOutput::StartOfSection(TSongSection, const wchar_t* label)
{
    return label ? Comment(label) : kOutputContinue;
}

int TSongOutput::EndOfSection(TSongSection)
{
    return kOutputContinue;
}

int TSongOutput::StartOfGrid()
{
    return StartOfTab();
}

int TSongOutput::EndOfGrid()
{
    return EndOfTab();
}

// A label that fills the page returns 3, and the reader replays the chorus only after a 2.
int TSongOutput::RecallChorus(const wchar_t* label)
{
    return label ? Comment(label) : kOutputContinue;
}

int TSongOutput::Warning(const wchar_t* text)
{
    if (mPrefs->debugOutputErrors) {
        // The narrow stream may already be in use on this process, which would
        // make wide output to the same FILE fail; write the UTF-8 form instead.
        const std::string line =
            "WARNING:  " + EncodeUtf8(text ? std::wstring_view(text) : std::wstring_view()) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    return kOutputContinue;
}

// The bytes are written as given, without conversion; null prints as an empty text, since fputs
// needs a valid string.
int TSongOutput::WarningNarrow(const char* text)
{
    if (mPrefs->debugOutputErrors) {
        std::fputs("WARNING:  ", stderr);
        std::fputs(text ? text : "", stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    return kOutputContinue;
}
