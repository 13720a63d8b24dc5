#pragma once

#include <string>
#include <string_view>

#include "export/SongPlaintexter.h"

// Writes a songbook as one HTML 4.01 page (UTF-8 with a byte-order mark,
// CR LF line ends). Each song is a division with a heading; a line with
// chords becomes a two-row table (chord names above the lyric pieces), other
// lines are paragraphs, tabs preformatted blocks, and choruses divisions of
// their own. The page may start with a table of contents linking to the
// songs and ends with the HTML footer. Its look comes from the style rules of
// the HTML settings, embedded or as a linked style sheet.
class TSongHTMLer : public TSongPlaintexter
{
public:
    explicit TSongHTMLer(const TPath& path);
    TSongHTMLer(const TPath& path, const TCXPrefValues& prefs);
    ~TSongHTMLer() override;

    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override;
    int BeginChordRow() override;
    int EndChordRow() override;
    int LyricLine(const wchar_t* text) override;
    int Comment(const wchar_t* text) override;
    int GuitarComment(const wchar_t* text) override;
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
    int Artist(const wchar_t* text) override;
    int Copyright(const wchar_t* text) override;
    // A comment paragraph with a second class for its style:
    // cx_comment_italic, cx_comment_box or cx_highlight.
    int StyledComment(TCommentStyle style, const wchar_t* text) override;

    bool OutputSongs() override;

    // "&" as "&amp;", spaces outside tags as "&nbsp;", double quotes as
    // "&quot;", curly quotes as their entities. "<" and ">" pass, so lyric
    // text may carry markup into the page.
    static std::wstring Escape(std::wstring_view text);
    // Headings (title, subtitle, artist, copyright): markup and character
    // references the user wrote pass, a plain "&" or "<" is escaped.
    static std::wstring EscapeHeading(std::wstring_view text);

private:
    void Put(std::wstring_view text);
    void Flush();
    void WriteHead();
    void WriteFooter();
    void OpenTable();
    void CloseTable();
    // A tab block stays the innermost element: it is closed around the start
    // and end of other divisions and opened again inside them.
    void SuspendTab();
    void ResumeTab();

    TPath mPagePath;
    bool mInTable = false;
    bool mInChorus = false;
    bool mInTab = false;
    bool mParagraphStart = true;
    // A song's division is open (Title opened it).
    bool mInSong = false;
    std::wstring mChordRow;
    std::wstring mLyricRow;
    // UTF-8 bytes not yet handed to the file.
    std::string mOut;
};
