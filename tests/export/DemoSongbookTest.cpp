// The demo songbook (examples/demo.sgb) through the three writers, checked by
// outside readers: the HTML page parses without errors in xmllint, unrtf reads
// every title and lyric line back from the RTF document, and the ChordPro
// export reads back as the same songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "chords/ChordMap.h"
#include "export/ChordProOutput.h"
#include "export/FreeTypeTextMeasurer.h"
#include "export/qt/QtTextMeasurer.h"
#include "export/RTFOutput.h"
#include "export/SongHTMLer.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/Songbook.h"
#include "tests/export/GoldenFiles.h"
#include "tests/song/LoggingVisitor.h"

namespace {

using namespace ExportGolden;

const fs::path kExamples = fs::path(CX_SOURCE_DIR) / "examples";

// The RTF export measures in the real fonts, which Qt makes only while a
// QGuiApplication runs (the test main selects the offscreen platform).
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance())
            mApplication = std::make_unique<QGuiApplication>(mArgc, mArgv);
    }
    void TearDown() override { mApplication.reset(); }

private:
    int mArgc = 1;
    char mName[16] = "cx_test_export";
    char* mArgv[2] = {mName, nullptr};
    std::unique_ptr<QGuiApplication> mApplication;
};

[[maybe_unused]] ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

TPath ToPath(const fs::path& path)
{
    return TPath(DecodeUtf8(path.string()));
}

TCXPrefValues DefaultPrefs()
{
    return TSingleton<TCXPrefs>::Instance().Snapshot();
}

// The songbook's songs as the output job hands them over: each with its
// entry's transposition and print-chords flag.
std::vector<TSongFile> DemoSongs(const TCXPrefValues& prefs)
{
    std::vector<TSongbookEntry> entries;
    EXPECT_EQ(ReadSongbook(ToPath(kExamples / "demo.sgb"), entries), TSongbookReadStatus::Ok);
    std::vector<TSongFile> songs;
    for (const TSongbookEntry& entry : entries) {
        TSongFile song(ToPath(kExamples / "songs" / EncodeUtf8(entry.fileName)), prefs);
        song.SetTransposition(entry.transposition);
        song.SetPrintChords(entry.printChords);
        songs.push_back(song);
    }
    EXPECT_GE(songs.size(), 10u);
    return songs;
}

std::string Transcript(TSongFile& song, const TCXPrefValues& prefs)
{
    LoggingVisitor visitor(prefs);
    song.Output(visitor);
    return visitor.Transcript();
}

// What the reader keeps in the song instead of reporting it: the chords it
// defines, its data values and its capo.
std::string KeptData(const TSongFile& song)
{
    std::string kept;
    for (const auto& defs : {song.SongChords().Definitions(), song.SongChords().DefinitionsFourString()})
        for (const Cantabrix::TChordDef& def : defs)
            kept += EncodeUtf8(def.DefinitionText()) + "\n";
    for (const auto& [key, value] : song.DataValues())
        kept += EncodeUtf8(key) + "=" + EncodeUtf8(value) + "\n";
    return kept + "capo " + std::to_string(song.Capo()) + "\n";
}

// Standard output and standard error of a command.
std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    status = -1;
    if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        status = ::pclose(pipe);
    }
    return output;
}

bool HaveProgram(const std::string& name)
{
    int status = 0;
    RunCommand("command -v " + name, status);
    return status == 0;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

template <class Writer, class... Extra>
void Export(const std::vector<TSongFile>& songs, const TCXPrefValues& prefs, const fs::path& output,
            Extra&&... extra)
{
    Writer writer(ToPath(output), prefs, std::forward<Extra>(extra)...);
    ASSERT_TRUE(writer.IsOpen());
    for (const TSongFile& song : songs)
        writer.AddSong(song);
    EXPECT_TRUE(writer.OutputSongs());
    EXPECT_TRUE(writer.Close());
}

TEST(DemoSongbookTest, HtmlParsesWithoutErrors)
{
    if (!HaveProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder temp;
    // Both ways of styling, with and without the contents and numbers.
    for (const bool embedded : {false, true}) {
        TCXPrefValues prefs = DefaultPrefs();
        prefs.cssLink = !embedded;
        prefs.printTableOfContents = embedded;
        prefs.autoNumberSongs = embedded;
        prefs.SetDataValue(kKeyStyleChord, L"color: #800000; font-weight: bold");
        prefs.SetDataValue(kKeyHtmlFooter, L"%lCantabrix%r%dY");
        const fs::path page = temp.Path() / "demo.html";
        Export<TSongHTMLer>(DemoSongs(prefs), prefs, page);
        int status = 0;
        const std::string messages = RunCommand("xmllint --html --noout '" + page.string() + "'", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(messages, "") << (embedded ? "embedded styles" : "linked style sheet");
    }
}

// A real lead sheet had byte 1A where an apostrophe was. Neither it nor a
// control character in a setting reaches a document: the page stays valid,
// and the text files hold no control bytes but tab and line ends.
TEST(DemoSongbookTest, ControlCharactersReachNoDocument)
{
    if (!HaveProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder temp;
    const fs::path file = temp.Path() / "lead.cho";
    WriteBytes(file, "{title: Don\x1At Stop}\n{c: It\x1As\x01 late}\n[G]Can\x1At [C]stop\x7F now\n");
    TCXPrefValues prefs = DefaultPrefs();
    prefs.printTableOfContents = true;
    prefs.SetDataValue(kKeyHtmlFooter, L"%lBand\x1A\x02%r\uFFFF");
    const std::vector<TSongFile> songs = {TSongFile(ToPath(file), prefs)};

    const fs::path page = temp.Path() / "lead.html";
    Export<TSongHTMLer>(songs, prefs, page);
    int status = 0;
    EXPECT_EQ(RunCommand("xmllint --html --noout '" + page.string() + "'", status), "");
    EXPECT_EQ(status, 0);

    const fs::path plain = temp.Path() / "lead.txt";
    const fs::path chordPro = temp.Path() / "lead.chopro";
    const fs::path document = temp.Path() / "lead.rtf";
    Export<TSongPlaintexter>(songs, prefs, plain);
    Export<TChordProOutput>(songs, prefs, chordPro);
    Export<RTFOutput>(songs, prefs, document, TTextMeasurerFactory(&MakeScreenTextMeasurer));
    for (const fs::path& written : {page, plain, chordPro, document}) {
        const std::string bytes = ReadBytes(written);
        EXPECT_NE(bytes.find("Don"), std::string::npos) << written;
        const auto control = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 ? c != '\t' && c != '\r' && c != '\n' : c == 0x7F;
        });
        EXPECT_EQ(control, bytes.end()) << written << " at " << (control - bytes.begin());
    }
}

// Songs the reader accepts but that nest badly: no title, a title inside a
// chorus, a directive that cuts a line of chords short, a chorus and a tab
// crossing, a row of chords at the very end, and a song whose file is gone.
TEST(DemoSongbookTest, BadlyNestedSongsStillMakeWellFormedDocuments)
{
    if (!HaveProgram("xmllint") || !HaveProgram("unrtf"))
        GTEST_SKIP() << "xmllint or unrtf is not installed";
    ScratchFolder temp;
    const std::string texts[] = {
        "[G]abc {c: cut} rest\n{soc}\nplain in chorus\n[C]x\n{title: Late title}\n[G][C]\n",
        "{title: B}\n{sot}\n{soc}\n|-0-|\n{eot}\n{eoc}\n{eoc}\n[G{]brace\n",
        "{title: C}\n[G] [C]\n",
    };
    TCXPrefValues prefs = DefaultPrefs();
    prefs.printTableOfContents = true;
    std::vector<TSongFile> songs;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const fs::path file = temp.Path() / ("song" + std::to_string(i) + ".cho");
        WriteBytes(file, texts[i]);
        songs.emplace_back(ToPath(file), prefs);
    }
    songs.emplace_back(ToPath(temp.Path() / "gone.cho"), prefs);

    const fs::path page = temp.Path() / "bad.html";
    Export<TSongHTMLer>(songs, prefs, page);
    int status = 0;
    EXPECT_EQ(RunCommand("xmllint --html --noout '" + page.string() + "'", status), "");

    const fs::path document = temp.Path() / "bad.rtf";
    Export<RTFOutput>(songs, prefs, document, TTextMeasurerFactory(&MakeScreenTextMeasurer));
    const std::string text = RunCommand("unrtf --text '" + document.string() + "'", status);
    EXPECT_EQ(status, 0) << text;
    for (const char* line : {"Late title", "G{", "brace", "|-0-|"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// Plain text in headings and lyrics that reads as markup to an HTML parser:
// an ampersand in a band name, a "<" that opens no tag.
TEST(DemoSongbookTest, PlainAmpersandsAndAnglesMakeValidHtml)
{
    if (!HaveProgram("xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder temp;
    const fs::path file = temp.Path() / "amp.cho";
    WriteBytes(file, "{title: Rock & Roll}\n{subtitle: Tom Petty & The Heartbreakers}\n"
                     "{artist: Simon & Garfunkel}\n{copyright: (c) 1970 <3 Records & Co}\n"
                     "[G]Love <3 you, [C]x < y & z\n{c: Caf&eacute; & bar < 4}\n");
    TCXPrefValues prefs = DefaultPrefs();
    prefs.printTableOfContents = true;
    const fs::path page = temp.Path() / "amp.html";
    Export<TSongHTMLer>(std::vector<TSongFile>{TSongFile(ToPath(file), prefs)}, prefs, page);
    int status = 0;
    EXPECT_EQ(RunCommand("xmllint --html --noout '" + page.string() + "'", status), "");
    EXPECT_EQ(status, 0);
    const std::string text = RunCommand("xmllint --html --xpath 'string(//h2)' '" + page.string() + "'", status);
    EXPECT_EQ(Trim(text), "Tom Petty & The Heartbreakers");
}

TEST(DemoSongbookTest, UnrtfReadsEveryTitleAndLyricLine)
{
    if (!HaveProgram("unrtf"))
        GTEST_SKIP() << "unrtf is not installed";
    ScratchFolder temp;
    TCXPrefValues prefs = DefaultPrefs();
    prefs.printTableOfContents = true;
    std::vector<TSongFile> songs = DemoSongs(prefs);
    const fs::path document = temp.Path() / "demo.rtf";
    Export<RTFOutput>(songs, prefs, document, TTextMeasurerFactory(&MakeScreenTextMeasurer));

    int status = 0;
    const std::string text = RunCommand("unrtf --text '" + document.string() + "'", status);
    ASSERT_EQ(status, 0) << text;
    std::set<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.insert(Trim(text.substr(start, end - start)));
        start = end + 1;
    }

    // unrtf's text mode leaves out the document's 8-bit (Windows-1252)
    // characters, so they are left out of the expected lines as well.
    auto readable = [](const std::string& line) {
        std::string ascii;
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x80)
                ascii += c;
        return Trim(ascii);
    };
    std::size_t checked = 0;
    for (TSongFile& song : songs) {
        LoggingVisitor visitor(prefs);
        song.Output(visitor);
        for (const std::string& call : visitor.lines) {
            for (const char* kind : {"Title \"", "LyricLine \""}) {
                const std::string prefix(kind);
                if (call.rfind(prefix, 0) != 0)
                    continue;
                const std::string expected =
                    readable(call.substr(prefix.size(), call.size() - prefix.size() - 1));
                if (expected.empty())
                    continue;
                EXPECT_TRUE(lines.count(expected)) << "not read back: " << expected;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100u);
}

// The RTF export measures its fonts with FreeType and fontconfig, so that it
// needs no Qt; its figures are Qt's own, so the document is the one Qt's
// measurements made: the demo songbook in the default fonts and in others
// (bold, italic, sizes, a face fontconfig substitutes), and lyrics that need
// fallback fonts.
TEST(DemoSongbookTest, RtfFontFiguresAreTheQtFigures)
{
    ASSERT_TRUE(TQtTextMeasurer::Available());
    const TCXPrefValues prefs = DefaultPrefs();
    const std::vector<TSongFile> songs = DemoSongs(prefs);
    auto qt = [](const LOGFONTW& normal, const LOGFONTW& chord) -> std::unique_ptr<TTextMeasurer> {
        return std::make_unique<TQtTextMeasurer>(normal, chord);
    };
    auto freeType = [](const LOGFONTW& normal, const LOGFONTW& chord) -> std::unique_ptr<TTextMeasurer> {
        return std::make_unique<TFreeTypeTextMeasurer>(normal, chord);
    };

    struct TFontCase
    {
        const wchar_t* face;
        int height;
        int weight;
        bool italic;
    };
    const TFontCase fontCases[] = {
        {nullptr, 0, 0, false}, // the settings' own fonts
        {L"Times New Roman", 120, 700, false},
        {L"Arial", -95, 400, true},
        {L"Courier New", 100, 700, true},
        {L"DejaVu Sans", 7, 400, false},
        {L"No Such Face", 240, 400, false},
    };
    ScratchFolder temp;
    for (const TFontCase& c : fontCases) {
        TCXPrefValues fonts = prefs;
        if (c.face) {
            for (LOGFONTW* font : {&fonts.printerFonts[kFontNormal], &fonts.printerFonts[kFontChord]}) {
                SetFaceName(*font, c.face);
                font->lfHeight = c.height;
                font->lfWeight = c.weight;
                font->lfItalic = c.italic ? 1 : 0;
            }
        }
        const std::string shown = c.face ? EncodeUtf8(c.face) : std::string("settings");
        Export<RTFOutput>(songs, fonts, temp.Path() / "qt.rtf", TTextMeasurerFactory(qt));
        Export<RTFOutput>(songs, fonts, temp.Path() / "ft.rtf", TTextMeasurerFactory(freeType));
        EXPECT_EQ(ReadBytes(temp.Path() / "ft.rtf"), ReadBytes(temp.Path() / "qt.rtf")) << shown;

        TQtTextMeasurer qtFigures(fonts.printerFonts[kFontNormal], fonts.printerFonts[kFontChord]);
        TFreeTypeTextMeasurer freeTypeFigures(fonts.printerFonts[kFontNormal], fonts.printerFonts[kFontChord]);
        ASSERT_TRUE(freeTypeFigures.Ready());
        for (const wchar_t* line : {L"\u041E\u0447\u0438 \u0447\u0451\u0440\u043D\u044B\u0435",
                                    L"\u03A3\u03B9\u03C9\u03C0\u03B7\u03BB\u03AC",
                                    L"\u6708\u4EAE\u4EE3\u8868\u6211\u7684\u5FC3 \u3042\uAC00",
                                    L"Caf\u00E9 \u2018na\u00EFve\u2019 \u201C\u2013\u2014\u2026\u20AC\u201D",
                                    L"tab\there\u00A0\u00AD\r\n\U0001D11E \u266F\u266D"}) {
            for (const TMeasureFont font : {TMeasureFont::kNormal, TMeasureFont::kChord})
                EXPECT_EQ(freeTypeFigures.TextWidth(font, line), qtFigures.TextWidth(font, line))
                    << shown << ": " << EncodeUtf8(line);
        }
    }
}

TEST(DemoSongbookTest, ChordProReadsBackAsTheSameSongs)
{
    TCXPrefValues prefs = DefaultPrefs();
    std::vector<TSongFile> songs = DemoSongs(prefs);
    ScratchFolder temp;
    const fs::path book = temp.Path() / "demo.cho";
    Export<TChordProOutput>(songs, prefs, book);

    // One file per song: the export separates them by {ns} lines. The first
    // keeps the file's byte-order mark; the others are UTF-8 without one,
    // which "Song Encoding" reads as UTF-8.
    const std::string bytes = ReadBytes(book);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    std::vector<std::string> parts(1, "\xEF\xBB\xBF");
    std::size_t start = 3;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        const std::string line = bytes.substr(start, end - start);
        if (line == "{ns}")
            parts.emplace_back();
        else
            parts.back() += line + "\r\n";
        start = end + 2;
    }
    ASSERT_EQ(parts.size(), songs.size());

    for (std::size_t i = 0; i < songs.size(); ++i) {
        const fs::path file = temp.Path() / ("song" + std::to_string(i) + ".cho");
        WriteBytes(file, parts[i]);
        TSongFile reread(ToPath(file), prefs);
        reread.SetPrintChords(songs[i].PrintChords());
        EXPECT_EQ(Transcript(reread, prefs), Transcript(songs[i], prefs))
            << EncodeUtf8(songs[i].Path().Text()) << " exported as:\n"
            << parts[i];
        EXPECT_EQ(KeptData(reread), KeptData(songs[i])) << EncodeUtf8(songs[i].Path().Text());
    }
}

} // namespace
