/*
 * Turns the base class's walk over the songs into nested HTML elements, collected as UTF-8 in mOut
 * and handed to the file in blocks. OutputSongs writes the head and the optional contents, runs
 * the base walk, which calls the element methods, and closes what is still open. A line with
 * chords comes in steps: Chord gathers a chord row and a raw lyric row, EndChordRow writes the
 * first, LyricLine escapes and writes the second. The flags mInTable, mInChorus, mInTab and
 * mInSong record the open elements, and the methods that start or end divisions consult them to
 * nest the tags.
 */
#include "export/SongHTMLer.h"

#include <algorithm>
#include <exception>

#include "export/StyleSheet.h"
#include "export/Utf8Text.h"
#include "platform/Version.h"
#include "render/FooterParser.h"

namespace {

constexpr std::wstring_view kApplicationTitle = L"Cantabrix";
// In UTF-8 bytes, 65536. Put compares after appending, so a block can be longer than this, but one
// piece of text is not split between blocks.
constexpr std::size_t kFlushSize = 1 << 16;

// Pairs a class of the embedded style sheet with the setting that holds its declarations;
// WriteHead adds the dot and the braces.
struct TStyleRule
{
    const wchar_t* className;
    const wchar_t* settingKey;
};

// In the order the page writes them.
constexpr TStyleRule kStyleRules[] = {
    {L"cx_song", kKeyStyleSong},
    {L"cx_title", kKeyStyleTitle},
    {L"cx_subtitle", kKeyStyleSubtitle},
    {L"cx_lyric", kKeyStyleLyric},
    {L"cx_chord", kKeyStyleChord},
    {L"cx_chorus", kKeyStyleChorus},
    {L"cx_chorus_all", kKeyStyleChorusOverall},
    {L"cx_comment", kKeyStyleComment},
    {L"cx_tab", kKeyStyleTab},
    {L"cx_newsong", kKeyStyleNewSong},
    {L"cx_toc", kKeyStyleToc},
    {L"cx_toc_header", kKeyStyleTocHeader},
    {L"cx_toc_contents", kKeyStyleTocContents},
    {L"cx_footer", kKeyStyleFooter},
};

// The text from the end of the part already placed (the line text of the
// previous chord) on.
std::wstring_view After(std::wstring_view text, std::size_t placed)
{
    // substr throws when the start lies past the end, so the start is capped: a line shorter than
    // the placed part gives an empty piece.
    return text.substr(std::min(placed, text.size()));
}

bool IsAsciiAlpha(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsAsciiDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c)
{
    return IsAsciiDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// "<" followed by a letter, "/" and a letter, or "!" opens markup; anything
// else ("a < b", "<3") is a plain character.
bool BeginsTag(std::wstring_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return false;
    const wchar_t next = text[at + 1];
    if (IsAsciiAlpha(next) || next == L'!')
        return true;
    return next == L'/' && at + 2 < text.size() && IsAsciiAlpha(text[at + 2]);
}

// "&name;", "&#123;" or "&#x1F;".
bool BeginsCharacterReference(std::wstring_view text, std::size_t at)
{
    // The form is checked, not the name, so "&abc;" passes too. "&#;" fails because no digit was
    // read, and "R&B" because no semicolon follows the letters.
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == L'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == L'x' || text[i] == L'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? IsHexDigit(text[i]) : IsAsciiDigit(text[i])))
            ++i;
        return i > digits && i < text.size() && text[i] == L';';
    }
    if (i >= text.size() || !IsAsciiAlpha(text[i]))
        return false;
    while (i < text.size() && (IsAsciiAlpha(text[i]) || IsAsciiDigit(text[i])))
        ++i;
    return i < text.size() && text[i] == L';';
}

} // namespace

// The path is kept because the style sheet step at the end of OutputSongs needs it.
TSongHTMLer::TSongHTMLer(const TPath& path) : TSongPlaintexter(path, L"UTF-8"), mPagePath(path) {}

TSongHTMLer::TSongHTMLer(const TPath& path, const TCXPrefValues& prefs)
    : TSongPlaintexter(path, L"UTF-8", prefs), mPagePath(path)
{
}

TSongHTMLer::~TSongHTMLer() = default;

// inTag runs from a "<" that opens markup to the next ">" and keeps the spaces between them plain,
// as they separate attributes. Each "&" is escaped, so text must pass through here once: a second
// pass would turn "&nbsp;" into "&amp;nbsp;". For example, "a < b" becomes "a&nbsp;&lt;&nbsp;b".
std::wstring TSongHTMLer::Escape(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + text.size() / 2);
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'<':
            if (BeginsTag(text, i)) {
                inTag = true;
                out += c;
            } else {
                out += L"&lt;";
            }
            break;
        case L'>':
            inTag = false;
            out += c;
            break;
        case L'&':
            out += L"&amp;";
            break;
        case L' ':
            out += inTag ? L" " : L"&nbsp;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\u2018':
            out += L"&lsquo;";
            break;
        case L'\u2019':
            out += L"&rsquo;";
            break;
        case L'\u201C':
            out += L"&ldquo;";
            break;
        case L'\u201D':
            out += L"&rdquo;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Unlike Escape, this leaves spaces and quotes as they are, so a long heading can wrap. "Rock &
// Roll" becomes "Rock &amp; Roll", while "Caf&eacute;" stays unchanged.
std::wstring TSongHTMLer::EscapeHeading(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'&' && !BeginsCharacterReference(text, i))
            out += L"&amp;";
        else if (c == L'<' && !BeginsTag(text, i))
            out += L"&lt;";
        else
            out += c;
    }
    return out;
}

void TSongHTMLer::Put(std::wstring_view text)
{
    AppendUtf8CrLf(mOut, text);
    if (mOut.size() >= kFlushSize)
        Flush();
}

// Has to run once more after the last Put, since up to kFlushSize bytes may still wait in mOut.
void TSongHTMLer::Flush()
{
    if (!mOut.empty())
        File().WriteBytes(mOut);
    mOut.clear();
}

// Reads mInChorus for the table's class, so StartOfChorus sets that flag before it calls this.
void TSongHTMLer::OpenTable()
{
    Put(L"<table ");
    if (mInChorus)
        Put(L"class=cx_chorus ");
    Put(L"cellpadding=0 cellspacing=0 border=0>\n");
    mInTable = true;
}

void TSongHTMLer::CloseTable()
{
    if (!mInTable)
        return;
    // A chord row that no line end wrote: a directive cut its line short.
    // Its chords were delivered, so they are shown, and nothing of that line
    // is left over for the next one.
    if (!mChordRow.empty()) {
        Put(mChordRow);
        Put(L"</tr>\n");
        // A chord with text before it gives mLyricRow its first cell. If the chords all stood at
        // the start of the line, the row holds just its start tag and is left out.
        if (mLyricRow.find(L"<td>") != std::wstring::npos) {
            // The row is escaped together with its tags. Their attributes are unquoted, so they
            // come out unchanged, while the text between them is escaped for the first time.
            Put(Escape(mLyricRow + L"</tr>"));
            Put(L"\n");
        }
        mLineAtLastChord.clear();
    }
    mChordRow.clear();
    mLyricRow.clear();
    Put(L"</table>\n");
    mInTable = false;
}

void TSongHTMLer::WriteHead()
{
    Put(L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
        L"    \"http://www.w3.org/TR/html4/strict.dtd\">\n");
    Put(L"<html>\n<head>\n");
    Put(L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
    Put(L"<meta name=\"Generator\" content=\"");
    Put(kApplicationTitle);
    Put(L" ");
    Put(VersionText());
    Put(L"\">\n");
    Put(L"<title>");
    Put(kApplicationTitle);
    Put(L" Output</title>\n");
    if (Prefs().cssLink) {
        Put(L"<link href=\"");
        Put(Prefs().GetDataValue(kKeyCssLinkName));
        Put(L"\" rel=\"stylesheet\" type=\"text/css\">\n");
    } else {
        Put(L"<style  type=\"text/css\">\n");
        for (const TStyleRule& rule : kStyleRules) {
            Put(L".");
            Put(rule.className);
            Put(L" {");
            Put(Prefs().GetDataValue(rule.settingKey));
            Put(L"}\n");
        }
        Put(L"</style>\n");
    }
    Put(L"</head>\n<body>\n");
}

void TSongHTMLer::WriteFooter()
{
    // The three parts follow one another in a single division, separated by spaces, and are not
    // aligned to the sides.
    const TFooterParser parser(Prefs().GetDataValue(kKeyHtmlFooter));
    std::wstring left;
    std::wstring centre;
    std::wstring right;
    parser.Expand(left, centre, right);
    Put(L"<div class=cx_footer> ");
    Put(left);
    Put(L" ");
    Put(centre);
    Put(L" ");
    Put(right);
    Put(L" </div>\n");
}

bool TSongHTMLer::OutputSongs()
{
    if (!IsOpen())
        return false;
    // State left from an earlier run is dropped, so each call starts from the same point.
    mInTable = false;
    mInChorus = false;
    mInTab = false;
    mParagraphStart = true;
    mInSong = false;
    mChordRow.clear();
    mLyricRow.clear();
    mLineAtLastChord.clear();
    mOut.clear();

    bool ok = true;
    try {
        WriteHead();
        if (printTableOfContents || tableOfContentsOnly) {
            // The counter numbers the anchors. A heading written in contents mode takes "s0" and
            // moves the counter to 1, so the first entry links to "#s1". After the restart at 1
            // below, the first song's division gets the id "s1". The links fit as long as both
            // passes meet the songs in the same order.
            songCounter = 0;
            Put(L"<div class=cx_toc>\n");
            OutputTableOfContents();
            // The first end tag closes the contents division that Title leaves open, the second
            // the cx_toc division around it.
            Put(L"</div>\n</div>\n<p class=cx_comment> </p>\n");
        }
        writingTableOfContents = false;
        songCounter = 1;
        if (!tableOfContentsOnly) {
            const bool songsWritten = TSongPlaintexter::OutputSongs();
            // The walk may end inside a chorus, a tab, a table or a song. Whatever the flags still
            // show as open is closed before the footer.
            if (mInChorus)
                EndOfChorus();
            if (mInTab)
                EndOfTab();
            CloseTable();
            if (mInSong)
                Put(L"</div>\n");
            mInSong = false;
            if (songsWritten)
                WriteFooter();
        }
        Put(L"</body>\n</html>\n");
    } catch (const std::exception&) {
        ok = false;
        WalkFailed();
    }
    // Placed after the try block so that a failed walk also empties the buffer, and before
    // File().Failed() is read so that an error in the last write counts.
    Flush();
    // A stopped export leaves nothing behind, its style sheet included.
    if (Aborted())
        ok = false;
    if (ok)
        WriteLinkedStyleSheet(mPagePath, Prefs());
    return ok && !File().Failed();
}

int TSongHTMLer::Title(const wchar_t* text)
{
    // Close what the previous heading left open, so that divisions nest.
    if (mInChorus)
        EndOfChorus();
    CloseTable();
    // A tab goes on across a heading: its block is closed in the old division, and ResumeTab opens
    // a new one below the heading.
    SuspendTab();
    if (writingTableOfContents) {
        Put(L"<div class=cx_toc_header");
    } else {
        if (mInSong)
            Put(L"</div>\n");
        Put(L"<div class=cx_song");
        mInSong = true;
    }
    Put(L" id=\"s" + std::to_wstring(songCounter) + L"\"");
    ++songCounter;
    if (writingTableOfContents) {
        Put(L"><h1 class=cx_toc_header>");
    } else {
        Put(L"><h1 class=cx_title>");
        // The counter has already moved on, so this song's number is one less: the song with the
        // id "s3" shows "3. ".
        if (Prefs().autoNumberSongs)
            Put(std::to_wstring(songCounter - 1) + L". ");
    }
    Put(EscapeHeading(text ? text : L""));
    Put(L"</h1>\n");
    if (const std::wstring note = CapoNote(); !note.empty())
        Put(L"<p class=cx_comment>" + Escape(note) + L"</p>\n");
    if (writingTableOfContents)
        Put(L"</div><div class=cx_toc_contents>");
    ResumeTab();
    mParagraphStart = true;
    return kOutputContinue;
}

int TSongHTMLer::Subtitle(const wchar_t* text)
{
    Put(L"<h2 class=cx_subtitle>");
    Put(EscapeHeading(text ? text : L""));
    Put(L"</h2>\n");
    return kOutputContinue;
}

int TSongHTMLer::Artist(const wchar_t* text)
{
    Put(L"Artist: ");
    Put(EscapeHeading(text ? text : L""));
    Put(L"\n");
    return kOutputContinue;
}

int TSongHTMLer::Copyright(const wchar_t* text)
{
    Put(L"Copyright: ");
    Put(EscapeHeading(text ? text : L""));
    Put(L"\n");
    return kOutputContinue;
}

// lineSoFar is the lyric text before this chord, so a call adds the piece since the previous
// chord, and LyricLine adds the last one. With "Hello " before G and "Hello world " before C, the
// lyric cells are "Hello " and "world "; the empty first cell of the chord row moves G over "world
// " and C over what follows.
int TSongHTMLer::Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar)
{
    const std::wstring_view line(lineSoFar ? lineSoFar : L"");
    if (!mInTable)
        OpenTable();
    if (mChordRow.empty()) {
        mChordRow = L"<tr class=cx_chord>";
        // Above the lyric text that comes before the first chord.
        if (!line.empty())
            mChordRow += L"<td></td>";
        mLyricRow = L"<tr class=cx_lyric>";
    }
    mChordRow += L"<td>";
    mChordRow += ChordName(chord);
    mChordRow += L"&nbsp;</td>";
    // With one chord at the very start of a line, neither row gets a cell for text before it, so
    // the piece added next stands under that chord.
    if (!line.empty()) {
        mLyricRow += L"<td>";
        mLyricRow += After(line, mLineAtLastChord.size());
        mLyricRow += L"</td>";
    }
    mLineAtLastChord.assign(line);
    return kOutputContinue;
}

// The first Chord begins the row, so a line without chords leaves no empty one.
int TSongHTMLer::BeginChordRow()
{
    return kOutputContinue;
}

int TSongHTMLer::EndChordRow()
{
    // Without "Auto Space" every line ends a chord row, chords or not; only
    // a row that has chords is written.
    if (!mChordRow.empty()) {
        Put(mChordRow);
        Put(L"</tr>\n");
    }
    mChordRow.clear();
    // The mark is normally kept for LyricLine, which still has to cut off the piece after the last
    // chord. Once it is dropped, the next chord takes its piece from the start of its line.
    if (ChordRowIsBlank())
        mLineAtLastChord.clear();
    return kOutputContinue;
}

// EndChordRow has to come first: a chord row still held here is cleared at the end without being
// written. A non-empty mLyricRow means the line had chords; its row is completed and the table
// closed, so each such line ends its own table.
int TSongHTMLer::LyricLine(const wchar_t* text)
{
    const std::wstring_view line(text ? text : L"");
    bool chordTable = false;
    if (mInTable && !mLyricRow.empty()) {
        mLyricRow += L"<td>";
        mLyricRow += After(line, mLineAtLastChord.size());
        mLyricRow += L"</td></tr>";
        Put(Escape(mLyricRow));
        Put(L"\n</table>\n");
        mInTable = false;
        chordTable = true;
    } else {
        if (mInTable) {
            // The table a chorus opened, and this line has no chords: it is a
            // plain line, and the first of a new paragraph.
            CloseTable();
            mParagraphStart = true;
        }
        if (line.empty()) {
            // Outside a tab, a blank line opens the paragraph that the next line continues, which
            // is why mParagraphStart is false afterwards.
            Put(mInTab ? L"\n" : L"<p class=cx_lyric>\n");
        } else {
            const std::wstring escaped = Escape(line);
            if (writingTableOfContents) {
                Put(L"<a href=\"#s" + std::to_wstring(songCounter) + L"\">");
                ++songCounter;
                if (Prefs().autoNumberSongs)
                    Put(std::to_wstring(songCounter - 1) + L". ");
                Put(escaped);
                Put(L"</a><br>\n");
            } else if (mInTab) {
                Put(escaped);
                Put(L"\n");
            } else {
                if (mParagraphStart)
                    Put(L"<p class=cx_lyric>");
                Put(escaped);
                Put(L"<br>\n");
            }
        }
    }
    mChordRow.clear();
    mLyricRow.clear();
    mLineAtLastChord.clear();
    mParagraphStart = chordTable;
    return kOutputContinue;
}

int TSongHTMLer::Comment(const wchar_t* text)
{
    // A paragraph may not stand between the rows of a table, so an open one is closed first.
    CloseTable();
    Put(L"<p class=cx_comment>");
    Put(Escape(text ? text : L""));
    Put(L"</p>\n");
    return kOutputContinue;
}

// "display: table" shrinks the border or background to the width of the text, where a plain
// paragraph would fill the line. A style other than Italic or Box gets the highlight look.
int TSongHTMLer::StyledComment(TCommentStyle style, const wchar_t* text)
{
    CloseTable();
    // The look goes with the paragraph itself, so the head of a page stays
    // as it always was and a page without these comments is unchanged; the
    // classes are there for a linked style sheet (cx.css).
    Put(style == TCommentStyle::Italic
            ? L"<p class=\"cx_comment cx_comment_italic\" style=\"font-style: italic\">"
        : style == TCommentStyle::Box
            ? L"<p class=\"cx_comment cx_comment_box\" style=\"display: table; border: 1pt solid; "
              L"padding: 0.1em 0.3em\">"
            : L"<p class=\"cx_comment cx_highlight\" style=\"display: table; background-color: #ffff99\">");
    Put(Escape(text ? text : L""));
    Put(L"</p>\n");
    return kOutputContinue;
}

int TSongHTMLer::GuitarComment(const wchar_t* text)
{
    return Comment(text);
}

int TSongHTMLer::BeginSongBody()
{
    return kOutputContinue;
}

int TSongHTMLer::ChordGrids(const TChordSet&)
{
    return kOutputContinue;
}

// mInChorus is set before OpenTable, which picks the cx_chorus class by it. The table is opened
// ahead of any chord; if the first line has none, LyricLine closes it again.
int TSongHTMLer::StartOfChorus()
{
    mInChorus = true;
    // What is open is closed before the division starts, so that the
    // elements nest: the table, and a tab block, which goes on inside.
    CloseTable();
    SuspendTab();
    Put(L"<div class=cx_chorus_all>");
    // Tab lines carry no chords: inside a tab no chord table is opened.
    if (!mInTab)
        OpenTable();
    ResumeTab();
    return kOutputContinue;
}

// Mirrors StartOfChorus: a tab block is closed before the division ends and opened again after it.
// Clearing mInChorus gives later tables the plain form.
int TSongHTMLer::EndOfChorus()
{
    CloseTable();
    SuspendTab();
    Put(L"</div>");
    mInChorus = false;
    ResumeTab();
    return kOutputContinue;
}

// Leaves mInTab set, because ResumeTab decides by it whether to open the block again. The two are
// called in pairs within one method.
void TSongHTMLer::SuspendTab()
{
    if (mInTab)
        Put(L"</pre>");
}

void TSongHTMLer::ResumeTab()
{
    if (mInTab)
        Put(L"<pre class=cx_tab>");
}

int TSongHTMLer::StartOfTab()
{
    CloseTable();
    mInTab = true;
    Put(L"<pre class=cx_tab>");
    return kOutputContinue;
}

// Expects an open tab block and does not test mInTab itself; OutputSongs and NewSong test it
// before they call.
int TSongHTMLer::EndOfTab()
{
    Put(L"</pre>");
    mInTab = false;
    return kOutputContinue;
}

// Ends an open tab for good, where Title just suspends it. Clearing mInSong keeps the next Title
// from closing the same division twice.
int TSongHTMLer::NewSong()
{
    if (mInChorus)
        EndOfChorus();
    if (mInTab)
        EndOfTab();
    CloseTable();
    if (!writingTableOfContents) {
        if (mInSong)
            Put(L"</div>\n");
        mInSong = false;
        Put(L"<div class=cx_newsong> </div>\n");
    }
    return kOutputContinue;
}

// A web page has no columns or sheets here, so this and the two page breaks below write nothing.
int TSongHTMLer::ColumnBreak()
{
    return kOutputContinue;
}

int TSongHTMLer::NewPage()
{
    return kOutputContinue;
}

int TSongHTMLer::NewPhysicalPage()
{
    return kOutputContinue;
}
