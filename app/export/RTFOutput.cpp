#include "export/RTFOutput.h"

#include <cmath>
#include <exception>
#include <locale>
#include <sstream>

#include "platform/Version.h"

namespace {

constexpr std::wstring_view kApplicationTitle = L"Cantabrix";
constexpr std::wstring_view kMakerWebAddress = L"https://quillfen.example/cantabrix/";
constexpr std::size_t kFlushSize = 1 << 16;
constexpr wchar_t kNoBreakSpace = L'\u00A0';

// Inches to twips, truncated.
int Twips(float inches)
{
    return static_cast<int>(inches * 72 * 20);
}

} // namespace

RTFOutput::RTFOutput(const TPath& path) : TSongPlaintexter(path, L"ANSI") {}

RTFOutput::RTFOutput(const TPath& path, const TCXPrefValues& prefs, TTextMeasurerFactory measurerFactory)
    : TSongPlaintexter(path, L"ANSI", prefs), mMeasurerFactory(std::move(measurerFactory))
{
}

RTFOutput::~RTFOutput() = default;

std::wstring RTFOutput::Escape(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'{' || c == L'}')
            out += L'\\';
        out += c;
    }
    return out;
}

std::wstring RTFOutput::ParagraphStyle(int style, const TCXPrefValues& prefs)
{
    const LOGFONTW& font = prefs.printerFonts[kStyleFonts[style]];
    const float size = static_cast<float>(font.lfHeight) / 5.0f;
    std::wostringstream out;
    out.imbue(std::locale::classic()); // RTF numbers have no digit grouping
    // \kerning0: the chord rows are padded to widths measured without pair
    // kerning, which word processors otherwise apply to the lyrics.
    out << L"\\plain\\kerning0\\f" << style << L"\\fs";
    // \fs takes whole half-points: a fraction would be read as text at the
    // start of every paragraph of the style, so it is rounded.
    if (size == std::floor(size))
        out << size;
    else
        out << std::lround(size);
    out << L"\\cf" << style;
    if (font.lfWeight == 700)
        out << L"\\b";
    if (font.lfItalic != 0)
        out << L"\\i";
    auto spacing = [size](float lines) {
        return static_cast<long long>((static_cast<double>(lines) - 1.0) * static_cast<double>(size) * 5.0);
    };
    if (style == kStyleChord)
        out << L"\\lisa0\\lisb" << spacing(prefs.chordSpacingLines);
    else if (style == kStyleTitle || style == kStyleSubtitle)
        out << L"\\lisb0\\lisa" << spacing(prefs.titleSpacingLines);
    else
        out << L"\\lisa0\\lisb" << spacing(prefs.lyricSpacingLines);
    out << L' ';
    return out.str();
}

void RTFOutput::Put(std::wstring_view text)
{
    mOut.append(text);
    if (mOut.size() >= kFlushSize)
        Flush();
}

void RTFOutput::Flush()
{
    if (!mOut.empty())
        Write(mOut);
    mOut.clear();
}

void RTFOutput::PutParagraph(TStyle style, std::wstring_view text)
{
    mBodyStarted = true;
    Put(mStyles[style]);
    Put(text);
    Put(L"\\\n");
}

void RTFOutput::EndPendingChordRow()
{
    // Chords whose line a directive cut short get their row all the same,
    // and the next line starts a row of its own.
    if (!mChordRow.empty())
        EndChordRow();
}

void RTFOutput::WriteTables()
{
    const TCXPrefValues& prefs = Prefs();
    Put(L"{\\fonttbl");
    for (int i = 0; i < kStyleCount; ++i) {
        Put(L"\\f" + std::to_wstring(i) + L"\\fttruetype\\fcharset0 ");
        Put(FaceName(prefs.printerFonts[kStyleFonts[i]]));
        Put(L";");
    }
    Put(L"}\n{\\colortbl");
    for (int i = 0; i < kStyleCount; ++i) {
        const COLORREF color = prefs.printerColors[kStyleFonts[i]];
        Put(L"\\red" + std::to_wstring(GetRValue(color)) + L"\\green" + std::to_wstring(GetGValue(color)) +
            L"\\blue" + std::to_wstring(GetBValue(color)) + L";");
    }
    Put(L"}\n");
}

bool RTFOutput::OutputSongs()
{
    if (!IsOpen())
        return false;
    mInTab = false;
    mBodyStarted = false;
    mChordRow.clear();
    mChordRowWidth = 0;
    mLineAtLastChord.clear();
    mOut.clear();

    bool ok = true;
    try {
        const TCXPrefValues& prefs = Prefs();
        Put(L"{\\rtf1\\ansicpg1252\n");
        Put(L"{\\info {\\author ");
        Put(kApplicationTitle);
        Put(L" (");
        Put(VersionText());
        Put(L")}{\\company Quillfen}{\\doccomm ");
        Put(kMakerWebAddress);
        Put(L"}}\n");

        const LOGFONTW& normal = prefs.printerFonts[kFontNormal];
        const LOGFONTW& chord = prefs.printerFonts[kFontChord];
        mMeasurer =
            mMeasurerFactory ? mMeasurerFactory(normal, chord) : MakeScreenTextMeasurer(normal, chord);
        for (int i = 0; i < kStyleCount; ++i)
            mStyles[i] = ParagraphStyle(i, prefs);
        WriteTables();

        Put(L"\\margt" + std::to_wstring(Twips(marginTop)) + L"\\margb" +
            std::to_wstring(Twips(marginBottom)) + L"\\margl" + std::to_wstring(Twips(marginLeft)) +
            L"\\margr" + std::to_wstring(Twips(marginRight)) + L"\n");
        // The additional left margin of two discrete cells, not the gap
        // between flowing columns.
        if (songsPerPage == 2)
            Put(L"\\cols2\\colsx" + std::to_wstring(Twips(prefs.columnSpacing2ndInches)));
        Put(L"\\sprstsp\\sprsbsp");

        songCounter = 0;
        if (printTableOfContents || tableOfContentsOnly)
            OutputTableOfContents();
        writingTableOfContents = false;
        songCounter = 0;
        if (!tableOfContentsOnly)
            TSongPlaintexter::OutputSongs();
        EndPendingChordRow();
        Put(L"}\n");
    } catch (const std::exception&) {
        ok = false;
        WalkFailed();
    }
    Flush();
    mMeasurer.reset();
    return ok && !Aborted() && !File().Failed();
}

int RTFOutput::Title(const wchar_t* text)
{
    EndPendingChordRow();
    mBodyStarted = true;
    Put(mStyles[kStyleTitle]);
    if (Prefs().autoNumberSongs && !writingTableOfContents) {
        ++songCounter;
        Put(std::to_wstring(songCounter) + L". ");
    }
    Put(Escape(text ? text : L""));
    Put(L"\\\n");
    if (const std::wstring note = CapoNote(); !note.empty())
        PutParagraph(kStyleComment, Escape(note));
    return kOutputContinue;
}

int RTFOutput::Subtitle(const wchar_t* text)
{
    EndPendingChordRow();
    PutParagraph(kStyleSubtitle, Escape(text ? text : L""));
    return kOutputContinue;
}

int RTFOutput::Artist(const wchar_t* text)
{
    EndPendingChordRow();
    PutParagraph(kStyleNormal, Escape(L"Artist: " + std::wstring(text ? text : L"")));
    return kOutputContinue;
}

int RTFOutput::Copyright(const wchar_t* text)
{
    EndPendingChordRow();
    PutParagraph(kStyleNormal, Escape(L"Copyright: " + std::wstring(text ? text : L"")));
    return kOutputContinue;
}

int RTFOutput::Comment(const wchar_t* text)
{
    EndPendingChordRow();
    PutParagraph(kStyleComment, Escape(text ? text : L""));
    return kOutputContinue;
}

int RTFOutput::StyledComment(TCommentStyle style, const wchar_t* text)
{
    if (style == TCommentStyle::Highlight)
        return Comment(text);
    EndPendingChordRow();
    // The paragraph's \plain ends the character formatting with it.
    PutParagraph(kStyleComment,
                 (style == TCommentStyle::Italic ? L"\\i " : L"\\chbrdr\\brdrs\\brdrw10\\brsp20 ") +
                     Escape(text ? text : L""));
    return kOutputContinue;
}

int RTFOutput::Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar)
{
    const std::wstring_view line(lineSoFar ? lineSoFar : L"");
    if (!line.empty() && mMeasurer) {
        // Pad the row with spaces to the width of the lyric text before the
        // chord, to the nearest space, so a chord starts within half a space
        // of its syllable. Widths add up character by character, so the
        // number of spaces is computed rather than tried one by one.
        // They are no-break spaces: word processors stretch a run of
        // ordinary spaces and may wrap at one, which moves the chords off
        // their syllables; a no-break space keeps the font's space width.
        const int target = mMeasurer->TextWidth(TMeasureFont::kNormal, line);
        if (mChordRowWidth < target) {
            const int space = mMeasurer->TextWidth(TMeasureFont::kChord, L" ");
            if (space > 0) {
                const int spaces = (target - mChordRowWidth + space / 2) / space;
                mChordRow.append(static_cast<std::size_t>(spaces), kNoBreakSpace);
                mChordRowWidth += spaces * space;
            }
        }
    }
    const std::wstring& name = ChordName(chord);
    mChordRow += name;
    mChordRow += kNoBreakSpace;
    if (mMeasurer)
        mChordRowWidth += mMeasurer->TextWidth(TMeasureFont::kChord, name) +
                          mMeasurer->TextWidth(TMeasureFont::kChord, L" ");
    mLineAtLastChord.assign(line);
    return kOutputContinue;
}

int RTFOutput::BeginChordRow()
{
    return kOutputContinue;
}

int RTFOutput::EndChordRow()
{
    // Chord names are escaped too: a name may hold a brace ("[G{]" is one
    // chord), which would otherwise break the document's groups.
    std::wstring row = Escape(mChordRow);
    for (std::size_t at = 0; (at = row.find(kNoBreakSpace, at)) != std::wstring::npos; at += 2)
        row.replace(at, 1, L"\\~");
    PutParagraph(kStyleChord, row);
    mChordRow.clear();
    mChordRowWidth = 0;
    return kOutputContinue;
}

int RTFOutput::LyricLine(const wchar_t* text)
{
    const std::wstring_view line(text ? text : L"");
    mBodyStarted = true;
    Put(mStyles[mInTab ? kStyleTab : kStyleNormal]);
    if (!line.empty()) {
        if (writingTableOfContents && Prefs().autoNumberSongs) {
            ++songCounter;
            Put(std::to_wstring(songCounter) + L". ");
        }
        Put(Escape(line));
    }
    Put(L"\\\n");
    mChordRow.clear();
    mChordRowWidth = 0;
    mLineAtLastChord.clear();
    return kOutputContinue;
}

int RTFOutput::BeginSongBody()
{
    return kOutputContinue;
}

int RTFOutput::ChordGrids(const TChordSet&)
{
    return kOutputContinue;
}

int RTFOutput::StartOfChorus()
{
    return kOutputContinue;
}

int RTFOutput::EndOfChorus()
{
    return kOutputContinue;
}

int RTFOutput::StartOfTab()
{
    mInTab = true;
    return kOutputContinue;
}

int RTFOutput::EndOfTab()
{
    mInTab = false;
    return kOutputContinue;
}

int RTFOutput::NewSong()
{
    EndPendingChordRow();
    if (mBodyStarted)
        Put(L"\\sect\n");
    return kOutputContinue;
}

int RTFOutput::ColumnBreak()
{
    return kOutputContinue;
}

int RTFOutput::NewPage()
{
    return kOutputContinue;
}

int RTFOutput::NewPhysicalPage()
{
    return kOutputContinue;
}
