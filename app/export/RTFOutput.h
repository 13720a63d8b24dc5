#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "export/SongPlaintexter.h"
#include "export/TextMeasurer.h"

// Writes a songbook as one RTF document in Windows-1252 with CR LF line ends.
// Each element is a paragraph in a style made from the matching printer font
// and colour; chord rows are padded with spaces, measured in the printer
// Normal and Chord fonts, so that each chord stands over its syllable. Each
// song is a section; the document may have two columns and a table of
// contents.
class RTFOutput : public TSongPlaintexter
{
public:
    // The fonts are measured on the screen (MakeScreenTextMeasurer) unless a
    // factory is given.
    explicit RTFOutput(const TPath& path);
    RTFOutput(const TPath& path, const TCXPrefValues& prefs, TTextMeasurerFactory measurerFactory = {});
    ~RTFOutput() override;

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
    // Each a paragraph of its own in the Normal style ("Artist: ...",
    // "Copyright: ..."), so that they do not run into the next paragraph.
    int Artist(const wchar_t* text) override;
    int Copyright(const wchar_t* text) override;
    // {ci} in italics and {cb} with a border round the text; {highlight}
    // is a plain comment.
    int StyledComment(TCommentStyle style, const wchar_t* text) override;

    bool OutputSongs() override;

    // A backslash before every backslash, "{" and "}"; nothing else changes.
    static std::wstring Escape(std::wstring_view text);

    // The font and colour tables and the paragraph styles list the printer
    // fonts in this order.
    static constexpr int kStyleCount = 9;
    static constexpr TFontIndex kStyleFonts[kStyleCount] = {kFontNormal, kFontTitle,   kFontSubtitle,
                                                            kFontChord,  kFontComment, kFontGuitarComment,
                                                            kFontGrid,   kFontTab,     kFontFooter};
    enum TStyle
    {
        kStyleNormal = 0,
        kStyleTitle = 1,
        kStyleSubtitle = 2,
        kStyleChord = 3,
        kStyleComment = 4,
        kStyleTab = 7
    };

    // "\plain\f<i>\fs<half-points>\cf<i>[\b][\i]<spacing> ", the control words
    // that start a paragraph of style i.
    static std::wstring ParagraphStyle(int style, const TCXPrefValues& prefs);

private:
    void Put(std::wstring_view text);
    void Flush();
    void PutParagraph(TStyle style, std::wstring_view text);
    void EndPendingChordRow();
    void WriteTables();

    TTextMeasurerFactory mMeasurerFactory;
    std::unique_ptr<TTextMeasurer> mMeasurer;
    bool mInTab = false;
    // No section break before the first paragraph: it would leave the
    // first page empty.
    bool mBodyStarted = false;
    std::wstring mChordRow;
    // Width of mChordRow in the Chord font.
    int mChordRowWidth = 0;
    std::array<std::wstring, kStyleCount> mStyles;
    std::wstring mOut;
};
