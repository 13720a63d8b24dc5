// The pieces of the ChordPro, HTML and RTF writers that the golden files do
// not pin down one by one: the escaping tables, the RTF paragraph-style
// arithmetic, measuring in real fonts, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QGuiApplication>

#include "export/ChordProOutput.h"
#include "export/qt/QtTextMeasurer.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "export/Utf8Text.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace {

struct TEscapeCase
{
    const wchar_t* text;
    const wchar_t* html;
    const wchar_t* rtf;
};

const TEscapeCase kEscapeCases[] = {
    {L"", L"", L""},
    {L"Tom & Jerry", L"Tom&nbsp;&amp;&nbsp;Jerry", L"Tom & Jerry"},
    {L"say \"hi\"", L"say&nbsp;&quot;hi&quot;", L"say \"hi\""},
    {L"\u2018a\u2019 \u201Cb\u201D", L"&lsquo;a&rsquo;&nbsp;&ldquo;b&rdquo;", L"\u2018a\u2019 \u201Cb\u201D"},
    // Spaces inside a tag stay; "<" and ">" pass, so markup reaches the page.
    {L"<td>a b</td> <b class=x>c</b>", L"<td>a&nbsp;b</td>&nbsp;<b class=x>c</b>",
     L"<td>a b</td> <b class=x>c</b>"},
    // A "<" that opens no tag is a plain character.
    {L"a < b c", L"a&nbsp;&lt;&nbsp;b&nbsp;c", L"a < b c"},
    {L"I <3 U </", L"I&nbsp;&lt;3&nbsp;U&nbsp;&lt;/", L"I <3 U </"},
    {L"A{b}\\c", L"A{b}\\c", L"A\\{b\\}\\\\c"},
    {L"\\\\{{", L"\\\\{{", L"\\\\\\\\\\{\\{"},
    {L"tab\there", L"tab\there", L"tab\there"},
};

TEST(WriterEscapeTest, HtmlAndRtfTables)
{
    for (const TEscapeCase& c : kEscapeCases) {
        EXPECT_EQ(TSongHTMLer::Escape(c.text), c.html) << EncodeUtf8(c.text);
        EXPECT_EQ(RTFOutput::Escape(c.text), c.rtf) << EncodeUtf8(c.text);
    }
}

TEST(WriterEscapeTest, HeadingsKeepMarkupAndReferences)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* html;
    } cases[] = {
        {L"Tom Petty & The Heartbreakers", L"Tom Petty &amp; The Heartbreakers"},
        {L"Caf&eacute; &#233; &#xE9; &amp;", L"Caf&eacute; &#233; &#xE9; &amp;"},
        {L"A&B; & &#; &#x; &", L"A&B; &amp; &amp;#; &amp;#x; &amp;"},
        {L"<i>Live</i> at <3 < 4", L"<i>Live</i> at &lt;3 &lt; 4"},
        {L"x <!-- note -->", L"x <!-- note -->"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSongHTMLer::EscapeHeading(c.text), c.html) << EncodeUtf8(c.text);
}

TEST(WriterEscapeTest, Utf8BytesAsTheTextModeWritesThem)
{
    const std::wstring cases[] = {L"",
                                  L"plain",
                                  L"a\nb\n",
                                  L"\u00E9\u20AC\U0001D11E",
                                  L"\r\n",
                                  std::wstring(1, wchar_t(0xD800)) + L"x",
                                  std::wstring(1, wchar_t(0x110000))};
    for (const std::wstring& text : cases) {
        std::wstring crlf;
        for (const wchar_t c : text)
            crlf += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
        std::string bytes = "head";
        AppendUtf8CrLf(bytes, text);
        EXPECT_EQ(bytes, "head" + EncodeUtf8(crlf)) << EncodeUtf8(text);
    }

    // Control characters and noncharacters have no place in a text file;
    // tab and the line breaks do.
    std::string bytes;
    AppendUtf8CrLf(bytes, L"a\x1A\x01\x7F\x85\uFDD0\uFFFE\U0010FFFF\tb\r\n");
    const std::string replacement = "\xEF\xBF\xBD";
    std::string expected = "a";
    for (int i = 0; i < 7; ++i)
        expected += replacement;
    EXPECT_EQ(bytes, expected + "\tb\r\r\n");
}

struct TStyleCase
{
    int style;
    int32_t height;
    int32_t weight;
    uint8_t italic;
    float chordSpacing;
    float lyricSpacing;
    float titleSpacing;
    const wchar_t* expected;
};

// Half-points are lfHeight / 5; spacing ((lines - 1) * half-points) * 5,
// truncated toward zero; the Chord style spaces before, Title and Subtitle
// after, the rest before.
const TStyleCase kStyleCases[] = {
    {RTFOutput::kStyleNormal, 120, 0, 0, 1.0f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f0\\fs24\\cf0\\lisa0\\lisb0 "},
    {RTFOutput::kStyleTitle, 180, 700, 0, 1.0f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f1\\fs36\\cf1\\b\\lisb0\\lisa90 "},
    {RTFOutput::kStyleSubtitle, 150, 700, 1, 1.0f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f2\\fs30\\cf2\\b\\i\\lisb0\\lisa75 "},
    {RTFOutput::kStyleChord, 110, 400, 1, 1.2f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f3\\fs22\\cf3\\i\\lisa0\\lisb22 "},
    // Only exactly 700 is bold.
    {RTFOutput::kStyleComment, 110, 800, 0, 1.0f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f4\\fs22\\cf4\\lisa0\\lisb0 "},
    // Below one line the spacing turns negative.
    {RTFOutput::kStyleTab, 100, 0, 0, 1.0f, 0.5f, 1.5f, L"\\plain\\kerning0\\f7\\fs20\\cf7\\lisa0\\lisb-50 "},
    // A size that is no whole number of half-points is rounded for \fs,
    // while the spacing keeps the exact size: (1.5 - 1) * 22.6 * 5 = 56.5.
    {RTFOutput::kStyleNormal, 113, 0, 0, 1.0f, 1.5f, 1.5f,
     L"\\plain\\kerning0\\f0\\fs23\\cf0\\lisa0\\lisb56 "},
    {RTFOutput::kStyleNormal, 117, 0, 0, 1.0f, 1.0f, 1.5f,
     L"\\plain\\kerning0\\f0\\fs23\\cf0\\lisa0\\lisb0 "},
};

TEST(RtfParagraphStyleTest, SizesAndSpacing)
{
    for (const TStyleCase& c : kStyleCases) {
        TCXPrefValues prefs;
        LOGFONTW& font = prefs.printerFonts[RTFOutput::kStyleFonts[c.style]];
        font.lfHeight = c.height;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        prefs.chordSpacingLines = c.chordSpacing;
        prefs.lyricSpacingLines = c.lyricSpacing;
        prefs.titleSpacingLines = c.titleSpacing;
        EXPECT_EQ(RTFOutput::ParagraphStyle(c.style, prefs), c.expected)
            << "style " << c.style << ", " << c.height;
    }
}

TEST(TextMeasurerTest, FixedMetrics)
{
    LOGFONTW normal{};
    normal.lfHeight = 120;
    LOGFONTW chord{};
    chord.lfHeight = -90;
    TFixedTextMeasurer measurer(normal, chord);
    EXPECT_EQ(measurer.TextWidth(TMeasureFont::kNormal, L"Hello"), 600);
    EXPECT_EQ(measurer.TextWidth(TMeasureFont::kChord, L"Am "), 270);
    measurer.SetCharWidth(L'i', 5);
    EXPECT_EQ(measurer.TextWidth(TMeasureFont::kNormal, L"hi"), 180);
}

TEST(TextMeasurerTest, RealFontsAtScreenResolution)
{
    int argc = 1;
    char name[] = "cx_test_export";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);
    ASSERT_TRUE(TQtTextMeasurer::Available());

    LOGFONTW normal{};
    SetFaceName(normal, L"Times New Roman");
    normal.lfHeight = 120;
    LOGFONTW chord{};
    SetFaceName(chord, L"Arial");
    chord.lfHeight = 240;
    chord.lfItalic = 1;
    TQtTextMeasurer measurer(normal, chord);

    const int m = measurer.TextWidth(TMeasureFont::kNormal, L"m");
    const int i = measurer.TextWidth(TMeasureFont::kNormal, L"i");
    EXPECT_GT(i, 0);
    EXPECT_GT(m, i) << "a proportional face";
    // Widths add up, character by character.
    EXPECT_EQ(measurer.TextWidth(TMeasureFont::kNormal, L"mim"), 2 * m + i);
    EXPECT_EQ(measurer.TextWidth(TMeasureFont::kNormal, L""), 0);
    // The chord font is twice as tall, so its text is wider.
    EXPECT_GT(measurer.TextWidth(TMeasureFont::kChord, L"Amazing grace"),
              measurer.TextWidth(TMeasureFont::kNormal, L"Amazing grace"));
    EXPECT_GT(measurer.TextWidth(TMeasureFont::kChord, L"\u00E9\U0001D11E"), 0);
}

TEST(WriterFailureTest, UnwritableOutputIsReportedNotWritten)
{
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    const TPath path(L"/nonexistent-cx-folder/out/file");
    std::unique_ptr<TSongPlaintexter> writers[] = {
        std::make_unique<TChordProOutput>(path, prefs),
        std::make_unique<TSongHTMLer>(path, prefs),
        std::make_unique<RTFOutput>(path, prefs),
    };
    for (auto& writer : writers) {
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_FALSE(writer->OutputSongs());
        EXPECT_FALSE(writer->Close());
    }
}

} // namespace
