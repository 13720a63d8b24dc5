// Titles, subtitles, comments and the marks of choruses and guitar comments.

#include "render/SongPrinter.h"

int TSongPrinter::Title(const wchar_t* /*text*/)
{
    if (!writingTableOfContents && Prefs().autoNumberSongs && songCounter != -1)
        ++songCounter;
    return kOutputContinue;
}

int TSongPrinter::Subtitle(const wchar_t* /*text*/)
{
    return kOutputContinue;
}

int TSongPrinter::Comment(const wchar_t* text)
{
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    return EmitTextLine(text ? text : L"", StyleOf(kFontComment, Prefs().lyricSpacingLines));
}

int TSongPrinter::GuitarComment(const wchar_t* text)
{
    if (mPageOpen) {
        const int result = EmitPendingChordsAlone();
        if (result != kOutputContinue)
            return result;
    }
    return EmitTextLine(text ? text : L"", StyleOf(kFontGuitarComment, Prefs().lyricSpacingLines));
}

int TSongPrinter::StartOfChorus()
{
    mInChorus = true;
    mChorusJustStarted = true;
    mChorusBeginsWithChords = false;
    return kOutputContinue;
}

int TSongPrinter::EndOfChorus()
{
    mInChorus = false;
    return kOutputContinue;
}
