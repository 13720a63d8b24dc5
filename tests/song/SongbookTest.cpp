// The songbook file: its exact bytes, the reading rules of both its forms,
// and how its names find songs in the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Codepage.h"
#include "platform/Collate.h"
#include "prefs/CXPrefs.h"
#include "song/Library.h"
#include "song/Songbook.h"

namespace {

// Little-endian UTF-16 of a text written in ASCII, byte by byte.
std::string Utf16(const std::string& ascii)
{
    // Each character becomes its own byte followed by a zero byte, so "a" gives 61 00. That holds
    // for text whose codes fit in one byte, which is why the accented letter in a later test is
    // spliced in by hand.
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// The UTF-16 byte order mark for low byte first. Test data that starts with it is read as 16-bit
// text; data without it is read as 8-bit text.
const std::string kMark = "\xFF\xFE";

// Binary mode hands back the bytes as stored. A file that cannot be opened yields an empty string,
// so a missing file shows up as a failed comparison and not as an exception.
std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder of its own and deletes it afterwards. Tests that use it may
// create, lock or spoil files there without touching anything else.
class SongbookFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        mFolder = std::filesystem::temp_directory_path() / ("cx-songbook-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override
    {
        // One test takes away the owner's right to write here. If it ended before giving that
        // back, remove_all could not delete the files inside, so the rights are restored first.
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(mFolder);
    }
    // The name may hold a slash, as in "missing-folder/book.sgb"; it is joined to the folder as it
    // stands and nothing is created on disk.
    TPath PathOf(const std::string& name) const { return TPath(DecodeUtf8((mFolder / name).string())); }

    std::filesystem::path mFolder;
};

TEST(SongbookTest, FileBytes)
{
    // A book without entries is not an empty file: the mark and the header line are still written.
    EXPECT_EQ(SongbookFileBytes({}), kMark + Utf16("# Cantabrix 1.0.0.0\n"));

    // The values are file name, transposition and whether chords print. A fourth, the scroll
    // speed, is left out here, so no ScrollSpeed word is expected.
    const std::vector<TSongbookEntry> entries = {{L"a.cho", -2, false}, {L"Fr\u00E8re.cho", 5, true}};
    // The accented letter is one 16-bit unit, E8 00.
    const std::string expected = kMark +
                                 Utf16("# Cantabrix 1.0.0.0\n\"a.cho\" Transpose=-2 PrintChords=no\n\"Fr") +
                                 std::string("\xE8\0", 2) + Utf16("re.cho\" Transpose=5 PrintChords=yes\n");
    EXPECT_EQ(SongbookFileBytes(entries), expected);

    // A scroll speed adds a word of its own, and only when set.
    EXPECT_EQ(SongbookFileBytes({{L"a.cho", 1, true, 14}}),
              kMark + Utf16("# Cantabrix 1.0.0.0\n\"a.cho\" Transpose=1 PrintChords=yes ScrollSpeed=14\n"));
}

TEST(SongbookTest, SurrogatePairsInNames)
{
    // U+1D11E lies beyond 16 bits and needs two units. Less 0x10000 it is 0xD11E; the upper ten
    // bits, 0x34, give D834 and the lower ten, 0x11E, give DD1E. Low byte first, that is 34 D8 1E
    // DD.
    const std::string bytes = SongbookFileBytes({{L"\U0001D11E.cho", 0, true}});
    EXPECT_NE(bytes.find(std::string("\x34\xD8\x1E\xDD", 4)), std::string::npos);
    const std::vector<TSongbookEntry> read = ParseSongbook(bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].fileName, L"\U0001D11E.cho");
}

TEST(SongbookTest, LineBreakInANameKeepsTheOtherEntries)
{
    // A name with a line break cannot be found again, but it must not cut
    // its line in two and make up an entry of the rest.
    const std::vector<TSongbookEntry> entries = {
        {L"first\nsecond.cho", 3, false}, {L"a\rb.cho", 0, true}, {L"next\x1A.cho", -1, true}};
    // Written and read again in one go, so the test holds wherever on that path the line breaks
    // are replaced.
    const std::vector<TSongbookEntry> read = ParseSongbook(SongbookFileBytes(entries));
    // An assertion that stops the test, because the lines below index three entries.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].fileName, L"first\uFFFDsecond.cho");
    EXPECT_EQ(read[0].transposition, 3);
    EXPECT_EQ(read[1].fileName, L"a\uFFFDb.cho");
    // Other characters name the file as it is.
    EXPECT_EQ(read[2].fileName, L"next\x1A.cho");
    EXPECT_EQ(read[2].transposition, -1);
}

struct TParseCase
{
    // Printed when the case fails; it has no part in the reading.
    const char* name;
    // With the mark in front, blank lines are skipped and reading goes on. Without it, the first
    // blank line ends the book, so an entry "c" after it is lost.
    std::string bytes;
    // A line without words gives transposition 0, chords printed and scroll speed 0. A scroll
    // speed that is no number, or is 1000, also ends as 0.
    std::vector<TSongbookEntry> expected;
};

// Words after the name match in either case, and one letter is enough for two of them: "t=+3" sets
// the transposition and "P=" turns chords off. ScrollSpeed has to be spelled out, since "Speed=9"
// leaves the earlier 7 alone. An unknown word such as Capo is passed over, and a word without a
// value counts as 0 or no.
TEST(SongbookTest, Reading)
{
    // The line is a quote, 300 letters, a quote and the word. Its first 259 characters are the
    // quote and 258 letters, which make one entry. The other 42 letters start the next piece,
    // where the first is taken as the opening quote, so 41 remain, and Transpose=1 belongs to that
    // second entry.
    const std::string longName(300, 'a');
    // In the "low 8 bits" case the number is cut to a signed byte: 300 - 256 = 44, -300 + 256 =
    // -44, and 99999999999 ends in eight set bits, which read as -1.
    const TParseCase cases[] = {
        {"own file",
         SongbookFileBytes({{L"x.cho", -7, false}, {L"y.cho", 12, true}}),
         {{L"x.cho", -7, false}, {L"y.cho", 12, true}}},
        {"words",
         kMark + Utf16("\"a\" Transpose=-2 PrintChords=No\n\"b\" printchords=Yes t=+3\n\"c\" Capo=3 P=\n"),
         {{L"a", -2, false}, {L"b", 3, true}, {L"c", 0, false}}},
        {"defaults without words", kMark + Utf16("\"a\"\n"), {{L"a", 0, true}}},
        {"scroll speeds",
         SongbookFileBytes({{L"x.cho", -1, false, 25}}) +
             Utf16("\"y\" scrollspeed=7 Speed=9\n\"z\" ScrollSpeed=x\n\"w\" ScrollSpeed=1000 S=3\n"),
         {{L"x.cho", -1, false, 25}, {L"y", 0, true, 7}, {L"z", 0, true, 0}, {L"w", 0, true, 0}}},
        {"low 8 bits",
         kMark + Utf16("\"a\" Transpose=300\n\"b\" Transpose=-300\n\"c\" Transpose=99999999999\n"),
         {{L"a", 44, true}, {L"b", -44, true}, {L"c", -1, true}}},
        {"word without equals", kMark + Utf16("\"a\" PrintChords Transpose\n"), {{L"a", 0, false}}},
        {"comments and blank lines",
         kMark + Utf16("# header\n\n\"a\"\n#\"b\"\n\n\"c\"\n"),
         {{L"a", 0, true}, {L"c", 0, true}}},
        {"carriage returns",
         kMark + Utf16("\"a\" Transpose=1\r\n\"b\r\n"),
         {{L"a", 1, true}, {L"b", 0, true}}},
        {"any first character opens", kMark + Utf16("'a.cho\" Transpose=2\n"), {{L"a.cho", 2, true}}},
        {"unclosed quote", kMark + Utf16("\"no end Transpose=4\n"), {{L"no end Transpose=4", 0, true}}},
        {"no last line feed", kMark + Utf16("\"a\" Transpose=3"), {{L"a", 3, true}}},
        {"text ends at a NUL",
         kMark + Utf16("\"a\" Tra") + std::string("\0\0", 2) + Utf16("nspose=5\n\"b\"\n"),
         {{L"a", 0, true}, {L"b", 0, true}}},
        // A line longer than 259 characters arrives in pieces, each read as a line.
        {"long line in pieces",
         kMark + Utf16("\"" + longName + "\" Transpose=1\n"),
         {{std::wstring(258, L'a'), 0, true}, {std::wstring(41, L'a'), 1, true}}},
        {"ansi",
         "\"Fr\xE8re.cho\" Transpose=1\n\"b\" PrintChords=no\n",
         {{L"Fr\u00E8re.cho", 1, true}, {L"b", 0, false}}},
        {"ansi stops at an empty line",
         "# Cantabrix\n\"a\"\n\"b\"\n\n\"c\"\n",
         {{L"a", 0, true}, {L"b", 0, true}}},
        {"ansi with CR LF", "\"a\"\r\n\"b\"\r\n\r\n\"c\"\r\n", {{L"a", 0, true}, {L"b", 0, true}}},
        {"empty", "", {}},
        {"mark only", kMark, {}},
        {"odd byte count", kMark + Utf16("\"a\"\n") + "\x41", {{L"a", 0, true}}},
    };
    // A failed case is reported by name and the loop goes on, so one run shows every case that
    // fails.
    for (const TParseCase& c : cases)
        EXPECT_EQ(ParseSongbook(c.bytes), c.expected) << c.name;
}

TEST_F(SongbookFileTest, WriteReadsBackAndReplaces)
{
    const TPath book = PathOf("book.sgb");
    const std::vector<TSongbookEntry> entries = {{L"one.cho", 3, true}, {L"two.cho", -1, false}};
    // Other content goes in first, so the second write has to replace a file that exists and leave
    // nothing of "old.cho" in it.
    ASSERT_TRUE(WriteSongbook(book, {{L"old.cho", 0, true}}));
    ASSERT_TRUE(WriteSongbook(book, entries));
    EXPECT_EQ(FileBytes(mFolder / "book.sgb"), SongbookFileBytes(entries));

    std::vector<TSongbookEntry> read;
    EXPECT_EQ(ReadSongbook(book, read), TSongbookReadStatus::Ok);
    EXPECT_EQ(read, entries);
    // Nothing is left behind beside the book.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder), {}), 1);
}

// Each failure below has another cause, and the book is compared with its first bytes once, after
// them all.
TEST_F(SongbookFileTest, FailedWriteKeepsTheOldFile)
{
    const TPath book = PathOf("book.sgb");
    ASSERT_TRUE(WriteSongbook(book, {{L"keep.cho", 0, true}}));
    const std::string before = FileBytes(mFolder / "book.sgb");
    EXPECT_FALSE(WriteSongbook(PathOf("missing-folder/book.sgb"), {}));
    EXPECT_FALSE(WriteSongbook(PathOf("book.sgb/inside.sgb"), {})); // a file where a folder should be
    {
        // A disk that fills up part-way: a file-size limit binds root too.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error that WriteSongbook can report.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the old values leaves the hard limit as it is. Lowering that one too would
        // keep an ordinary user from raising the limit again.
        rlimit limit = old;
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Each entry takes 63 characters, or 126 bytes, and the mark and header take 42, so the
        // book needs 25,242 bytes. The limit of 1024 falls inside the eighth entry, well after the
        // first bytes could have been written.
        const std::vector<TSongbookEntry> many(200,
                                               TSongbookEntry{L"a rather long song file name.cho", 0, true});
        EXPECT_FALSE(WriteSongbook(book, many));
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The limit and the handler belong to the whole process, so both are put back before
        // anything else is written.
        std::signal(SIGXFSZ, handler);
    }
    // Root may write whatever the permission bits say, so the refusal cannot be provoked there.
    if (::geteuid() != 0) {
        // Without this right no file can be created or renamed in the folder, yet an existing file
        // could still be opened for writing under its own rights. Overwriting the book in place
        // would therefore succeed and fail the expectation below.
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        EXPECT_FALSE(WriteSongbook(book, {{L"new.cho", 0, true}}));
        std::filesystem::permissions(mFolder, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    EXPECT_EQ(FileBytes(mFolder / "book.sgb"), before);
    EXPECT_FALSE(WriteSongbook(TPath(), {}));
}

TEST_F(SongbookFileTest, ReadStatus)
{
    // The stale entry shows that a read which finds nothing also empties the list it was given.
    std::vector<TSongbookEntry> read = {{L"stale", 0, true}};
    EXPECT_EQ(ReadSongbook(PathOf("absent.sgb"), read), TSongbookReadStatus::Missing);
    EXPECT_TRUE(read.empty());
    // A folder exists under the name but cannot be read as a file, which has to be told apart from
    // a missing book.
    std::filesystem::create_directory(mFolder / "folder.sgb");
    EXPECT_EQ(ReadSongbook(PathOf("folder.sgb"), read), TSongbookReadStatus::Unreadable);
    {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the read. The length 16 is given because the text holds zero bytes and would otherwise
        // end at the first.
        std::ofstream(mFolder / "noise.sgb", std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    // Filled again because the reads above left the list empty; without it the last check would
    // prove nothing.
    read = {{L"stale", 0, true}};
    EXPECT_EQ(ReadSongbook(PathOf("noise.sgb"), read), TSongbookReadStatus::NotSongbook);
    EXPECT_TRUE(read.empty());
}

// ParseSongbook takes any first character as the opening quote and would make entries out of
// prose, so telling a songbook from other text needs this separate test.
TEST(SongbookText, WhatCountsAsASongbook)
{
    const std::string kMark = "\xFF\xFE";
    struct TCase
    {
        const char* name;
        std::string bytes;
        bool songbook;
    };
    // The header alone is enough, which lets an empty book written by the program count. A closing
    // 1A byte is accepted at the end of 8-bit text, while a zero byte or another control character
    // rules the text out.
    const TCase cases[] = {
        {"written by the program, empty", SongbookFileBytes({}), true},
        {"written by the program", SongbookFileBytes({{L"a.cho", 2, false}}), true},
        {"8-bit entries", "\"a.cho\" Transpose=1\r\n\"b.cho\"\r\n", true},
        {"8-bit with a comment and the end-of-file mark", "# mine\n\"a.cho\"\n\x1a", true},
        {"empty", "", false},
        {"mark only", kMark, false},
        {"prose", "Dear diary,\nno songbook here.\n", false},
        {"quotes without a name", "\"\"\n", false},
        {"binary", std::string("\"a.cho\"\n\0\x01\x02", 11), false},
        {"UTF-16 with a control character", kMark + EncodeUtf16LE(L"\"a.cho\"\n\x07"), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsSongbookText(c.bytes), c.songbook) << c.name;
}

TEST_F(SongbookFileTest, AFailedWriteSaysWhy)
{
    // Zero is no error code, so ENOENT can only have been put there by the failed call.
    int error = 0;
    EXPECT_FALSE(WriteSongbook(PathOf("missing-folder/book.sgb"), {}, &error));
    EXPECT_EQ(error, ENOENT);
}

// The bundled demo songbook is byte for byte what the program writes.
TEST(SongbookTest, DemoSongbookIsInTheWrittenForm)
{
    const std::string bytes = FileBytes(std::filesystem::path(CX_SOURCE_DIR) / "examples" / "demo.sgb");
    const std::vector<TSongbookEntry> entries = ParseSongbook(bytes);
    // A book with nothing but the header would also survive the comparison below, so the count
    // makes sure that real entries are tested.
    EXPECT_GE(entries.size(), 10u);
    // Reading drops comments, blank lines and unknown words, and writing spells out defaults. Any
    // of these in a hand-edited demo file makes the bytes differ.
    EXPECT_EQ(SongbookFileBytes(entries), bytes);
}

TEST_F(SongbookFileTest, ResolvesByFileNameFirstInListOrder)
{
    // The same file name in two folders: the entry resolves to the song that
    // comes first in the list, whatever folder it lies in.
    std::filesystem::create_directories(mFolder / "songs" / "a");
    // The title that comes first in the root order lies in folder "b", the Danish one in "a". A
    // rule that went by folder would fail one of the two rounds.
    std::filesystem::create_directories(mFolder / "songs" / "b");
    std::ofstream(mFolder / "songs" / "a" / "same.cho") << "{title: Zebra}\n";
    std::ofstream(mFolder / "songs" / "b" / "same.cho") << "{title: Aardvark}\n";
    std::ofstream(mFolder / "songs" / "other.cho") << "{title: Middle}\n";

    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    // The entries' own values have to win over this 4: "same.cho" carries 0 and must end at 0,
    // "other.cho" at -3.
    prefs.transpose = 4;
    prefs.printChords = true;
    // An entry has no word for grids, so the resolved songs take this setting from the
    // preferences.
    prefs.printGrids = false;
    // Which title comes first is the collation's business.
    struct
    {
        const char* locale;
        const wchar_t* first;
    } const orders[] = {
        {"C", L"Aardvark"},  // the root collation: A, M, Z
        {"da_DK", L"Zebra"}, // Danish reads "Aa" as "\u00C5", after "Z"
    };
    for (const auto& order : orders) {
        // Set before the scan, because the order of the library decides which "same.cho" is found.
        SetCollationLocale(order.locale);
        TLibraryScanOptions options;
        options.folder = PathOf("songs");
        options.recurse = true;
        options.prefs = &prefs;
        TSongLibrary library;
        ASSERT_EQ(ScanLibrary(options, library).status, TLibraryScanStatus::Ok);
        ASSERT_EQ(library.Size(), 3u);

        std::vector<std::wstring> missing;
        // The result keeps the order of the entries, not that of the library, so "Middle" comes
        // first in both rounds.
        const std::vector<TSongFile> songs = ResolveSongbook({{L"other.cho", -3, false},
                                                              {L"gone.cho", 0, true},
                                                              {L"same.cho", 0, true},
                                                              {L"SAME.cho", 0, true}},
                                                             library, prefs, &missing);
        ASSERT_EQ(songs.size(), 2u);
        EXPECT_EQ(songs[0].Title(), L"Middle");
        EXPECT_EQ(songs[0].Transposition(), -3);
        EXPECT_FALSE(songs[0].PrintChords());
        EXPECT_FALSE(songs[0].PrintGrids());
        EXPECT_EQ(songs[1].Title(), order.first) << order.locale;
        EXPECT_EQ(songs[1].Transposition(), 0);
        EXPECT_TRUE(songs[1].PrintChords());
        // Names are matched with their case, so "SAME.cho" is not found although "same.cho" is.
        // Missing names are returned as written, in entry order.
        EXPECT_EQ(missing, (std::vector<std::wstring>{L"gone.cho", L"SAME.cho"}));
    }
    // The collation outlives the loop, so the Danish order must not stay in force for tests that
    // run later.
    SetCollationLocale("");
}

} // namespace
