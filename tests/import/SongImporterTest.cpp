// TSongImporter: conversion of whole texts, the heading and comment, results
// and failures, and writing the song file.
#include "import/SongImporter.h"

#include "platform/Path.h"
#include "prefs/CXPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Feeds texts and files to TSongImporter and compares the result code, the converted text, the
// failure state and the written bytes with exact expectations. A test sets the public fields
// first, then calls ImportText or ImportFile, and only then reads Output() or calls WriteFile,
// which saves that output. Some tests reuse one importer to show that a new import replaces the
// results of the last. The fixture gives each test a fresh directory and removes it afterwards.
class SongImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter keeps the directories of tests in one process apart, so a test can count the
        // files in its own.
        mDir = fs::path(std::getenv("CANTABRIX_HOME") ? std::getenv("CANTABRIX_HOME") : "/tmp") /
               ("import-" + std::to_string(++s_counter));
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    // Binary mode keeps CR LF and NUL bytes as given. Bytes with a NUL inside need an s-suffixed
    // literal, since a plain literal would end at the first NUL when it becomes a std::string.
    fs::path WriteBytes(const std::string& name, const std::string& bytes)
    {
        const fs::path path = mDir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static TPath PathOf(const fs::path& path) { return TPath(path.wstring()); }

    fs::path mDir;
    static inline int s_counter = 0;
};

// Song text conversions with a title given, so the heading is one line.
struct TConvertCase
{
    const char* name;
    std::wstring text;
    std::wstring expected; // after the heading "{title:T}"
    // Cases name a result only where a chord line is doubtful and the import asks for a check.
    int32_t result = TSongImporter::kImported;
};

TEST_F(SongImporterTest, ConvertsText)
{
    // A chord goes into the lyric below at its own column: in "C  G" the G stands at column 3, so
    // "Hello world" becomes "[C]Hel[G]lo world". Past the end of the lyric it is appended without
    // padding, as Dsus4 at column 6 is after the five letters of "Hello". A chord line followed by
    // another chord line, a blank line or the end of the text has no lyric to join and is written
    // as bare chords. A tab block in between does not release it.
    const TConvertCase cases[] = {
        {"two chord lines in a row", L"C  G\nAm  F\nHello there\n", L"[C][G]\n[Am]Hell[F]o there\n"},
        {"brackets in lyrics", L"Hello [there]\n", L"Hello (there)\n"},
        // Labels of parts on a line of their own: verses, choruses and
        // bridges become sections, which end at the first blank line after
        // their lines, at the next label or with the song; other parts keep
        // their name as a comment.
        {"labelled sections",
         L"Verse 1:\nC  G\nHello world\nBye\n\nChorus:\n\nLa la\n[Bridge]\nOh\n[Intro]\nPre-Chorus 2:\nNo\n",
         L"{start_of_verse: Verse 1}\n[C]Hel[G]lo world\nBye\n{end_of_verse}\n\n{start_of_chorus: Chorus}\n\n"
         L"La la\n{end_of_chorus}\n{start_of_bridge: Bridge}\nOh\n{end_of_bridge}\n{comment: Intro}\n"
         L"{comment: Pre-Chorus 2}\nNo\n"},
        {"a section ends with the song, a tab inside it first", L"  [ chorus x2: ]\ne|--0--3--|\n",
         L"{start_of_chorus: chorus x2}\n{start_of_tab}\ne|--0--3--|\n"
         L"{end_of_tab}\n{end_of_chorus}\n"},
        // Not labels: a lyric ending in a colon, a chord in brackets.
        {"lyrics and chords that look like labels", L"And he said:\n[Am]\nVerse me:\n",
         L"And he said:\n(Am)\nVerse me:\n"},
        // A labelled chord line keeps its label as text and its chords in
        // their columns; it waits for no lyric.
        {"labelled chord line", L"Intro: G  D Em C\nHello\n", L"Intro: [G] [D] [Em] [C]\nHello\n"},
        {"labelled chord line after a held one", L"C  G\nOutro: Cmaj7\n", L"[C][G]\nOutro: [Cmaj7]\n",
         TSongImporter::kImportedCheck},
        {"a time of day is a lyric", L"At 10:30 am\n", L"At 10:30 am\n"},
        {"blank line drops a held chord line", L"C  G\n\nHello\n", L"[C][G]\n\nHello\n"},
        {"chord line at the end", L"Hello\nC  G\n", L"Hello\n[C][G]\n"},
        {"tab block with a blank line inside", L"e|--0--3--|\n\nB|--1-----|\nDone\n",
         L"{start_of_tab}\ne|--0--3--|\n\nB|--1-----|\n{end_of_tab}\nDone\n"},
        {"chord line held across a tab block", L"C   G\ne|--0--3--|\nla la la la\n",
         L"{start_of_tab}\ne|--0--3--|\n{end_of_tab}\n[C]la l[G]a la la\n"},
        {"tab block at the end is closed", L"e|--0--3--|\n", L"{start_of_tab}\ne|--0--3--|\n{end_of_tab}\n"},
        {"extended chord line", L"Cmaj7 Dsus4\nHello\n", L"[Cmaj7]Hello[Dsus4]\n",
         TSongImporter::kImportedCheck},
        {"extended chord line after a held one", L"C  G\nCmaj7 Dsus4\nHello\n",
         L"[C][G]\n[Cmaj7]Hello[Dsus4]\n"},
        {"CR LF and trailing spaces", L"C  G  \r\nHello world\r\n", L"[C]Hel[G]lo world\n"},
        {"lone CR line ends", L"C  G\rHello world\r", L"[C]Hel[G]lo world\n"},
        {"no final line break", L"Hello", L"Hello\n"},
        {"leading byte-order mark", L"\uFEFFC  G\nHello world\n", L"[C]Hel[G]lo world\n"},
        {"first character beyond Latin-1", L"\u03A9mega\n", L"\u03A9mega\n"},
        {"whitespace only", L"  \n", L"\n"},
        {"NUL ends the text", L"Hello\0World\n"s, L"Hello\n"},
        {"NULs of a text that starts with one are dropped", L"\0Hi\0 there\n"s, L"Hi there\n"},
    };
    // A new importer for each case keeps settings and results from leaking into the next one.
    for (const TConvertCase& c : cases) {
        TSongImporter importer;
        importer.title = L"T";
        EXPECT_EQ(importer.ImportText(c.text), c.result) << c.name;
        EXPECT_EQ(importer.Output(), L"{title:T}\n" + c.expected) << c.name;
    }
}

TEST_F(SongImporterTest, ReportsDoubtfulChordLines)
{
    TSongImporter importer;
    importer.title = L"T";
    ASSERT_EQ(importer.ImportText(L"Dm7 G7\nla\nFmaj7\nla\n\nC\nCadd9\nla\n"), TSongImporter::kImportedCheck);
    EXPECT_EQ(importer.DoubtfulChordLines(), (std::vector<std::size_t>{3}));
    ASSERT_EQ(importer.ImportText(L"C\nla\n"), TSongImporter::kImported);
    EXPECT_TRUE(importer.DoubtfulChordLines().empty());
}

struct THeadingCase
{
    const char* name;
    // Runs on a fresh importer before the import, so a case states only the fields it changes.
    std::function<void(TSongImporter&)> setUp;
    std::wstring text;
    std::wstring expected;
};

TEST_F(SongImporterTest, HeadingAndComment)
{
    auto everything = [](TSongImporter& i) {
        i.title = L"Amazing Grace";
        i.subtitle = L" Hymn ";
        i.key = L"G";
        i.artist = L"J. Newton";
        i.copyright = L"PD";
        i.comment = L"Slowly";
    };
    const THeadingCase cases[] = {
        {"untitled", [](TSongImporter&) {}, L"Hello\n",
         L"{title:*0* Imported song from file: song.txt}\nHello\n"},
        {"every value, comment after", everything, L"Hello\n",
         L"{title:Amazing Grace}\n{subtitle:  Hymn }\n{key: G}\n{artist: J. Newton}\n{copyright: PD}\n"
         L"Hello\n{comment: Slowly}\n"},
        {"comment before",
         [&](TSongImporter& i) {
             everything(i);
             i.commentBefore = true;
         },
         L"Hello\n",
         L"{title:Amazing Grace}\n{subtitle:  Hymn }\n{key: G}\n{artist: J. Newton}\n{copyright: PD}\n"
         L"{comment: Slowly}\nHello\n"},
        {"source with its own title gets no heading", everything, L"{title: Own}\nHello\n",
         L"{title: Own}\nHello\n{comment: Slowly}\n"},
        {"an empty title directive is no title", [](TSongImporter& i) { i.title = L"T"; },
         L"{title:}\nHello\n", L"{title:T}\n{title:}\nHello\n"},
    };
    for (const THeadingCase& c : cases) {
        TSongImporter importer;
        c.setUp(importer);
        EXPECT_EQ(importer.ImportText(c.text, L"song.txt"), TSongImporter::kImported) << c.name;
        EXPECT_EQ(importer.Output(), c.expected) << c.name;
    }
}

TEST_F(SongImporterTest, ImportFileMatchesImportText)
{
    // However the file is encoded, it converts as the text it holds.
    const std::wstring text = L"\u20AC Intro\nC  G\nHello world\n";
    const std::wstring expected =
        L"{title:*0* Imported song from file: song.txt}\n\u20AC Intro\n[C]Hel[G]lo world\n";
    // The same song as UTF-8 without a mark, as UTF-8 with a mark and CR LF, and as little-endian
    // UTF-16. The last two lack a final line break, which the output has all the same. The heading
    // shows the bare file name, not the path.
    const std::string files[] = {
        "\xE2\x82\xAC Intro\nC  G\nHello world\n",
        "\xEF\xBB\xBF\xE2\x82\xAC Intro\r\nC  G\r\nHello world",
        "\xFF\xFE\xAC\x20 \0I\0n\0t\0r\0o\0\n\0C\0 \0 \0G\0\n\0H\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0"s,
    };
    for (const std::string& bytes : files) {
        TSongImporter importer;
        EXPECT_EQ(importer.ImportFile(PathOf(WriteBytes("song.txt", bytes))), TSongImporter::kImported);
        EXPECT_EQ(importer.Output(), expected) << ::testing::PrintToString(bytes);
    }
    TSongImporter importer;
    EXPECT_EQ(importer.ImportText(text, L"song.txt"), TSongImporter::kImported);
    EXPECT_EQ(importer.Output(), expected);
}

// E9 is an accented e in the ANSI reading, but in UTF-8 it opens a sequence that the line break
// cuts short, so it turns into U+FFFD. Such a byte does not fail the import. The encoding is
// applied at each ImportFile, so changing the field and importing again is enough.
TEST_F(SongImporterTest, SongEncodingDecidesUnmarkedFiles)
{
    const TPath path = PathOf(WriteBytes("latin.txt", "Caf\xE9\n"));
    TSongImporter importer;
    importer.title = L"T";
    importer.songEncoding = L"ANSI";
    ASSERT_EQ(importer.ImportFile(path), TSongImporter::kImported);
    EXPECT_EQ(importer.Output(), L"{title:T}\nCaf\u00E9\n");
    importer.songEncoding = L"UTF-8";
    ASSERT_EQ(importer.ImportFile(path), TSongImporter::kImported);
    EXPECT_EQ(importer.Output(), L"{title:T}\nCaf\uFFFD\n");
}

TEST_F(SongImporterTest, NothingToImport)
{
    fs::create_directories(mDir / "folder");
    // A path that cannot be read, a source with nothing in it and a source that is not text are
    // told apart. A mark or NULs alone count as nothing, whereas spaces and a line break are
    // imported. The program's first byte is a separate literal because the E of "ELF" would
    // otherwise be read as another hex digit of the escape.
    const struct
    {
        const char* name;
        TPath path;
        TImportFailure failure;
    } cases[] = {
        {"empty path", TPath(), TImportFailure::kEmptyPath},
        {"missing file", PathOf(mDir / "missing.txt"), TImportFailure::kUnreadable},
        {"folder", PathOf(mDir / "folder"), TImportFailure::kUnreadable},
        {"empty file", PathOf(WriteBytes("empty.txt", "")), TImportFailure::kNoText},
        {"only a byte-order mark", PathOf(WriteBytes("bom.txt", "\xEF\xBB\xBF")), TImportFailure::kNoText},
        {"16-bit mark only", PathOf(WriteBytes("mark16.txt", "\xFF\xFE"s)), TImportFailure::kNoText},
        {"only NULs", PathOf(WriteBytes("nul.txt", "\0\0"s)), TImportFailure::kNoText},
        {"a program",
         PathOf(WriteBytes("program", "\x7F"
                                      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0"s)),
         TImportFailure::kNotText},
    };
    for (const auto& c : cases) {
        TSongImporter importer;
        importer.ImportText(L"Hello\n"); // output of an earlier import must not survive
        EXPECT_EQ(importer.ImportFile(c.path), TSongImporter::kNothingImported) << c.name;
        EXPECT_EQ(importer.Failure(), c.failure) << c.name;
        EXPECT_TRUE(importer.Output().empty()) << c.name;
        EXPECT_FALSE(importer.FailureText().empty()) << c.name;
    }
    TSongImporter importer;
    EXPECT_EQ(importer.ImportText(L""), TSongImporter::kNothingImported);
    EXPECT_EQ(importer.Failure(), TImportFailure::kNoText);
    EXPECT_EQ(importer.ImportText(L"\uFEFF"), TSongImporter::kNothingImported);
    // A success on the same importer must also clear the failure left by the calls above.
    EXPECT_EQ(importer.ImportText(L"x"), TSongImporter::kImported);
    EXPECT_EQ(importer.Failure(), TImportFailure::kNone);
    EXPECT_TRUE(importer.FailureText().empty());
}

// One control byte must not tip a file into kNotText, as the program header does in
// NothingToImport.
TEST_F(SongImporterTest, AStrayControlByteInALeadSheetIsStillText)
{
    TSongImporter importer;
    // 1A where an apostrophe was lost.
    const TPath path = PathOf(WriteBytes("stray.txt", "Don\x1At Stop\n\nG       C\nDon\x1At stop thinking\n"));
    EXPECT_EQ(importer.ImportFile(path), TSongImporter::kImported);
    EXPECT_EQ(importer.Failure(), TImportFailure::kNone);
}

// Output() holds bare line feeds and no mark; WriteFile adds both the mark and the carriage
// returns.
TEST_F(SongImporterTest, WriteFileUtf8WithMarkAndCrLf)
{
    TSongImporter importer;
    importer.title = L"Caf\u00E9";
    ASSERT_EQ(importer.ImportText(L"C\nHello\n"), TSongImporter::kImported);
    const fs::path out = mDir / "out.txt";
    ASSERT_TRUE(importer.WriteFile(PathOf(out)));
    EXPECT_EQ(ReadBytes(out), "\xEF\xBB\xBF{title:Caf\xC3\xA9}\r\n[C]Hello\r\n");
}

TEST_F(SongImporterTest, WriteFileReplacesExistingFileWhole)
{
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so the
    // check below shows that the old file's permissions carry over.
    const fs::path out = WriteBytes("song.txt", "old song");
    ::chmod(out.c_str(), 0640);
    TSongImporter importer;
    importer.title = L"T";
    ASSERT_EQ(importer.ImportText(L"Hello\n"), TSongImporter::kImported);
    ASSERT_TRUE(importer.WriteFile(PathOf(out)));
    EXPECT_EQ(ReadBytes(out), "\xEF\xBB\xBF{title:T}\r\nHello\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(mDir), fs::directory_iterator()), 1);
}

TEST_F(SongImporterTest, WriteFileFailures)
{
    TSongImporter importer;
    importer.ImportText(L"Hello\n");
    EXPECT_FALSE(importer.WriteFile(TPath()));
    // A missing parent folder is not created.
    EXPECT_FALSE(importer.WriteFile(PathOf(mDir / "no such folder" / "song.txt")));
    fs::create_directories(mDir / "folder");
    EXPECT_FALSE(importer.WriteFile(PathOf(mDir / "folder")));
    // A full disk is reported, not mistaken for success.
    if (fs::exists("/dev/full")) {
        // Writes to this device fail with "no space left". A short song may fit in a stream's
        // buffer, so the error can surface as late as the flush or close.
        EXPECT_FALSE(importer.WriteFile(TPath(L"/dev/full")));
    }
}

TEST_F(SongImporterTest, ThresholdsAndEncodingFromSettings)
{
    // The numbers all differ, so a setting copied into the wrong threshold shows up in the
    // comparison.
    TCXPrefValues prefs;
    prefs.rhythmNotes = true;
    prefs.tabDashesWithin = 2;
    prefs.tabDashesMin = 3;
    prefs.tabDigitsMin = 5;
    prefs.tabNotesMin = 6;
    prefs.tabNotesMax = 7;
    prefs.tabStrokesMin = 8;
    prefs.tabStrokesMax = 9;
    prefs.songEncoding = L"ANSI";
    const TSongImporter importer(prefs);
    TImportThresholds expected;
    expected.rhythmNotes = true;
    expected.tabDashesWithin = 2;
    expected.tabDashesMin = 3;
    expected.tabDigitsMin = 5;
    expected.tabNotesMin = 6;
    expected.tabNotesMax = 7;
    expected.tabStrokesMin = 8;
    expected.tabStrokesMax = 9;
    EXPECT_EQ(importer.thresholds, expected);
    EXPECT_EQ(importer.songEncoding, L"ANSI");
}

} // namespace
