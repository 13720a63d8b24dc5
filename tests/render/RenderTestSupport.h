#pragma once

// Helpers of the renderer tests: settings with fonts whose recorded metrics
// are easy to add up, a printer that shows its layout state, a feeder that
// reports a ChordPro line the way the song reader does, and song files in a
// temporary folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "chords/ChordDef.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "render/RecordingSurface.h"
#include "render/SongPrinter.h"

namespace RenderTest {

// The settings of a first run (the test main gives every process an empty
// settings folder).
inline TCXPrefValues DefaultPrefs()
{
    return TSingleton<TCXPrefs>::Instance().Snapshot();
}

inline LOGFONTW Font(const wchar_t* face, int tenths, bool italic = false)
{
    LOGFONTW font;
    font.lfHeight = tenths;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    SetFaceName(font, face);
    return font;
}

// On the recording surface at its 72 dots per inch: lyrics 10 units a
// character (ascent 8, line height 10), chords 8 (ascent 6, line height 8),
// comments and tabs 10. One discrete cell from (72, 72) to (540, 720).
inline TCXPrefValues LayoutPrefs()
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.songsPerPage = 1;
    prefs.marginTopInches = 1.0f;
    prefs.marginBottomInches = 1.0f;
    prefs.marginLeftInches = 1.0f;
    prefs.marginRightInches = 1.0f;
    prefs.printerFonts[kFontNormal] = Font(L"Times New Roman", 100);
    prefs.printerFonts[kFontChord] = Font(L"Arial", 80, true);
    prefs.printerFonts[kFontTab] = Font(L"Courier New", 100);
    prefs.printerFonts[kFontComment] = Font(L"Arial", 100, true);
    prefs.printerFonts[kFontTitle] = Font(L"Arial", 180);
    prefs.printerColors[kFontChord] = RGB(200, 0, 0);
    return prefs;
}

// Shows the layout state and the internal steps to the tests.
class TTestPrinter : public TSongPrinter
{
public:
    using TSongPrinter::TSongPrinter;

    using TSongPrinter::mAscent;
    using TSongPrinter::mCellIndex;
    using TSongPrinter::mCountingPass;
    using TSongPrinter::mCurrent;
    using TSongPrinter::MeasureText;
    using TSongPrinter::mFreshCell;
    using TSongPrinter::mInTab;
    using TSongPrinter::mLineHeight;
    using TSongPrinter::mY;
    using TSongPrinter::NextCell;

    int Flush() { return EmitPendingChordsAlone(); }
    void SetCellIndex(int index) { mCellIndex = std::uint8_t(index); }
    // Starts the given cell of an open page.
    int StartCellAt(int index)
    {
        if (!mPageOpen)
            OpenPage();
        mCellIndex = std::uint8_t(index);
        return StartCell();
    }
    // Begins a document and its first cell the way a rendering pass does,
    // with text at the baseline.
    bool Begin(TDrawingSurface& surface, TPrintInfo& info)
    {
        if (BeginDocument(&surface, &info) == 0)
            return false;
        surface.SetTextAlign(kAlignBaseline | kAlignLeft);
        StartCell();
        return true;
    }
    void SetY(int y) { mY = y; }
    // Selects the lyric font for measuring.
    int MeasureLyrics(std::wstring_view text)
    {
        TFontSelection selection(*mSurface, mFonts[kFontNormal]);
        return MeasureText(text);
    }
};

// Reports lines of ChordPro as the song reader does with "Print Chords" and
// "Auto Space" on: each chord with the lyric text before it, then
// EndChordRow, then the lyric line unless the line holds only chords and
// blanks. "{sot}" and "{eot}" open and close a tab block, whose lines are
// reported as they are.
class TLineFeeder
{
public:
    explicit TLineFeeder(TSongPrinter& printer) : mPrinter(printer) {}

    int Feed(const std::wstring& line)
    {
        if (line == L"{sot}") {
            mInTab = true;
            return mPrinter.StartOfTab();
        }
        if (line == L"{eot}") {
            mInTab = false;
            return mPrinter.EndOfTab();
        }
        if (mInTab)
            return mPrinter.LyricLine(line.c_str());
        std::wstring text;
        bool hasChord = false;
        bool hasText = false;
        int result = kOutputContinue;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == L'[') {
                const std::size_t close = line.find(L']', i);
                const std::wstring name = line.substr(i + 1, close - i - 1);
                if (!hasChord)
                    mPrinter.BeginChordRow();
                hasChord = true;
                Cantabrix::TChordDef chord(name, Cantabrix::TFrets{}, 1, Cantabrix::kSourceSong);
                result = mPrinter.Chord(chord, text.c_str());
                if (result != kOutputContinue)
                    return result;
                i = close;
            } else {
                text += line[i];
                if (!std::iswspace(line[i]))
                    hasText = true;
            }
        }
        if (hasChord)
            mPrinter.EndChordRow();
        if (!hasChord || hasText)
            result = mPrinter.LyricLine(text.c_str());
        return result;
    }

private:
    TSongPrinter& mPrinter;
    bool mInTab = false;
};

// The texts drawn, as "x y text".
inline std::vector<std::string> DrawnTexts(const TRecordingSurface& surface)
{
    std::vector<std::string> lines;
    for (const TRecordedText& text : surface.Texts())
        lines.push_back(std::to_string(text.x) + " " + std::to_string(text.y) + " " + EncodeUtf8(text.text));
    return lines;
}

// A file in a fresh temporary folder, removed with the object.
class TempFile
{
public:
    explicit TempFile(const std::string& bytes, const std::string& name = "song.cho")
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cx-render-test-XXXXXX";
        if (char* dir = ::mkdtemp(pattern.data()))
            mFolder = dir;
        mPath = mFolder + "/" + name;
        std::ofstream out(mPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Native() const { return mPath; }
    const std::string& Folder() const { return mFolder; }
    TPath Path() const { return TPath(DecodeUtf8(mPath)); }

private:
    std::string mFolder;
    std::string mPath;
};

} // namespace RenderTest
