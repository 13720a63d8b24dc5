// The chordrc file: where it lives, how it is read and how it is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "chords/Chordrc.h"
#include "platform/Codepage.h"
#include "platform/Files.h"

using namespace Cantabrix;
namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t x = kFretMuted;
constexpr std::uint8_t u = kFretAbsent;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TPath ToTPath(const fs::path& path)
{
    return TPath(path.wstring());
}

// A fresh folder per test under the test process's private home.
class ChordrcFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("cx-chordrc-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

std::vector<std::wstring> UserTexts(const ChordMap& map)
{
    std::vector<std::wstring> texts;
    for (const auto& defs : {map.UserDefinitions(), map.UserDefinitionsFourString()})
        for (const TChordDef& def : defs)
            texts.push_back(def.DefinitionText());
    return texts;
}

struct TReadCase
{
    const char* title;
    std::string content;
    std::vector<std::wstring> expected; // user definitions afterwards, six-string first
    bool complete;
    std::size_t stopLine;
};

const std::string kHeader = "# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n";

const TReadCase kReadCases[] = {
    {"header and comments only",
     kHeader + "# my chords\n\n#{define: G base-fret 1 frets 3 2 0 0 0 3}\n",
     {},
     true,
     0},
    {"replaces a built-in",
     "{define: G base-fret 1 frets 3 2 0 0 0 3}\n",
     {L"{define: G base-fret 1 frets 3 2 0 0 0 3}"},
     true,
     0},
    {"colon after the name",
     "{define Am7: base-fret 5 frets x 1 3 1 2 1}\n",
     {L"{define: Am7 base-fret 5 frets x 1 3 1 2 1}"},
     true,
     0},
    {"keyword in capitals",
     "{DEFINE: Bb base-fret 1 frets x 1 3 3 3 1}",
     {L"{define: Bb base-fret 1 frets x 1 3 3 3 1}"},
     true,
     0},
    {"malformed line ends the reading",
     "{define: A base-fret 1 frets x 0 2 2 2 0}\n{define: X 1 2 3}\n{define: D base-fret 1 frets x x 0 2 3 "
     "2}\n",
     {L"{define: A base-fret 1 frets x 0 2 2 2 0}"},
     false,
     2},
    {"lines that are not definitions are passed over",
     "{chord: A base-fret 1 frets x 0 2 2 2 0}\n{define: A base-fret 1 frets x 0 2 2 2 0\n"
     " {define: B base-fret 1 frets x 2 4 4 4 2}\n{def}\n"
     "xdefine: E base-fret 1 frets 0 2 2 1 0 0}\n",
     {L"{define: E base-fret 1 frets 0 2 2 1 0 0}"},
     true,
     0},
    {"CR LF line ends",
     "{define: A base-fret 1 frets x 0 2 2 2 0}\r\n{define: D 1 x x 0 2 3 2}\r\n",
     {L"{define: A base-fret 1 frets x 0 2 2 2 0}", L"{define: D base-fret 1 frets x x 0 2 3 2}"},
     true,
     0},
    {"ukulele definitions",
     "{define: C base-fret 1 frets 0 0 0 3 u u}\n{define: C base-fret 3 frets x 3 2 0 1 0}\n",
     {L"{define: C base-fret 3 frets x 3 2 0 1 0}", L"{define: C base-fret 1 frets 0 0 0 3 u u}"},
     true,
     0},
    {"long line read whole",
     "{define: " + std::string(300, 'Q') + " base-fret 1 frets 0 0 0 0 0 0" + std::string(40, ' ') + "}\n",
     {L"{define: " + std::wstring(300, L'Q') + L" base-fret 1 frets 0 0 0 0 0 0}"},
     true,
     0},
    {"a later definition of the same chord wins",
     "{define: A base-fret 1 frets x 0 2 2 2 0}\n{define: A base-fret 5 frets 1 3 3 2 1 1}\n",
     {L"{define: A base-fret 5 frets 1 3 3 2 1 1}"},
     true,
     0},
};

TEST(ChordrcRead, CasesTable)
{
    for (const TReadCase& c : kReadCases) {
        SCOPED_TRACE(c.title);
        ChordMap map;
        map.AddIfAbsent(TChordDef(L"G", TFrets{3, 2, 0, 0, 3, 3}, 1, kSourceBuiltin));
        const TChordrcReadResult result = ReadChordrcBytes(c.content, map);
        EXPECT_EQ(UserTexts(map), c.expected);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(result.stopLine, c.stopLine);
    }
}

TEST(ChordrcRead, ProgramWrittenAndEightBitFilesGiveTheSameDefinitions)
{
    ChordMap fromUtf8;
    ChordMap fromAnsi;
    EXPECT_TRUE(ReadChordrc(TPath(L"" TEST_DATA_DIR "/chords/chordrc-utf8"), fromUtf8).complete);
    EXPECT_TRUE(ReadChordrc(TPath(L"" TEST_DATA_DIR "/chords/chordrc-8bit"), fromAnsi).complete);

    TChordDef g(L"G", TFrets{3, 2, 0, 0, 0, 3}, 1, kSourceUser);
    g.SetFingers(0x300012);
    TChordDef g7(L"G7", TFrets{3, 2, 0, 0, 0, 1}, 1, kSourceUser);
    g7.SetKeySignature(L"G");
    const std::vector<TChordDef> sixString{TChordDef(L"C\u00F8", TFrets{x, 3, 4, 3, 4, x}, 1, kSourceUser), g,
                                           g7,
                                           TChordDef(L"\u00C9m", TFrets{0, 1, 1, 0, 0, 0}, 7, kSourceUser)};
    const std::vector<TChordDef> fourString{TChordDef(L"A\u00B07", TFrets{0, 2, 3, 2, u, u}, 0, kSourceUser)};
    EXPECT_EQ(fromUtf8.UserDefinitions(), sixString);
    EXPECT_EQ(fromAnsi.UserDefinitions(), sixString);
    EXPECT_EQ(fromUtf8.UserDefinitionsFourString(), fourString);
    EXPECT_EQ(fromAnsi.UserDefinitionsFourString(), fourString);

    // Writing what the 8-bit file held gives the program's own file.
    const std::string utf8File = ReadBytes(TEST_DATA_DIR "/chords/chordrc-utf8");
    EXPECT_EQ(EncodeUtf8(ChordrcText(fromAnsi)), utf8File);
}

TEST(ChordrcWrite, OnlyUserDefinitionsThatReadBack)
{
    ChordMap map;
    EXPECT_EQ(ChordrcText(map), L"# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n");

    map.AddIfAbsent(TChordDef(L"C", TFrets{x, 3, 2, 0, 1, 0}, 1, kSourceBuiltin));
    map.Add(TChordDef(L"Em", TFrets{0, 2, 2, 0, 0, 0}, 1, kSourceSong));
    map.Add(TChordDef(L"A 7", TFrets{x, 0, 2, 0, 2, 0}, 1, kSourceUser)); // would not read back
    map.Add(TChordDef(L"Am", TFrets{x, 0, 2, 2, 1, 0}, 1, kSourceUser));
    map.Add(TChordDef(L"Am", TFrets{2, 0, 0, 0, u, u}, 1, kSourceUser));
    map.Add(TChordDef(L"B", TFrets{x, 2, 4, 4, 4, 2}, 2, kSourceUser));
    EXPECT_EQ(ChordrcText(map), L"# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n"
                                L"{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                                L"{define: B base-fret 2 frets x 2 4 4 4 2}\n"
                                L"{define: Am base-fret 1 frets 2 0 0 0 u u}\n");
}

TEST_F(ChordrcFolder, WrittenFileReadsBackAnyName)
{
    ChordMap map;
    map.Add(TChordDef(L"C\u266Fm\U0001D12B", TFrets{x, 4, 6, 6, 5, 4}, 4, kSourceUser));
    map.Add(TChordDef(L"Fa", TFrets{1, 3, 3, 2, 1, 1}, 1, kSourceUser));
    const fs::path file = root / "chordrc";
    WriteBytes(file, std::string(10000, 'z')); // an old, longer file is replaced entirely
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteChordrcFile(ToTPath(file), map));

    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes.find('z'), std::string::npos);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ChordMap back;
    const TChordrcReadResult result = ReadChordrc(ToTPath(file), back);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(back.UserDefinitions(), map.UserDefinitions());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

TEST_F(ChordrcFolder, FailedWriteLeavesNoTraces)
{
    ChordMap map;
    map.Add(TChordDef(L"Am", TFrets{x, 0, 2, 2, 1, 0}, 1, kSourceUser));
    EXPECT_FALSE(WriteChordrcFile(ToTPath(root / "missing" / "chordrc"), map));
    // A folder in the way of the file: the rename fails and the folder stays.
    fs::create_directories(root / "chordrc" / "inside");
    EXPECT_FALSE(WriteChordrcFile(ToTPath(root / "chordrc"), map));
    EXPECT_TRUE(fs::is_directory(root / "chordrc" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
    EXPECT_FALSE(WriteChordrcFile(TPath(), map));
}

TEST(ChordrcRead, MissingFileAddsNothing)
{
    ChordMap map;
    const TChordrcReadResult result = ReadChordrc(TPath(L"/nonexistent/cx/chordrc"), map);
    EXPECT_EQ(result.definitions, 0u);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(map.SixStringCount(), 0u);
}

TEST_F(ChordrcFolder, PathPrefersThePerUserFolder)
{
    const fs::path appData = root / "config";
    const fs::path program = root / "bin";
    fs::create_directories(program);

    // Nothing anywhere: the per-user file, with its folder made.
    EXPECT_EQ(ResolveChordrcPath(appData.wstring(), program.wstring()).Text(),
              (appData / "Quillfen" / "chordrc").wstring());
    EXPECT_TRUE(fs::is_directory(appData / "Quillfen"));
    EXPECT_FALSE(fs::exists(appData / "Quillfen" / "chordrc"));

    // Both exist: the per-user file is used and the program's copy is left alone.
    WriteBytes(appData / "Quillfen" / "chordrc", "user\n");
    WriteBytes(program / "chordrc", "old\n");
    EXPECT_EQ(ResolveChordrcPath(appData.wstring(), program.wstring()).Text(),
              (appData / "Quillfen" / "chordrc").wstring());
    EXPECT_EQ(ReadBytes(program / "chordrc"), "old\n");
    EXPECT_FALSE(fs::exists(program / "chordrc.bak"));

    // No per-user folder known: next to the program.
    EXPECT_EQ(ResolveChordrcPath(L"", program.wstring()).Text(), (program / "chordrc").wstring());

    // In the test process the per-user folder is the private home's config folder.
    EXPECT_EQ(ChordrcPath().Text(), ConfigFolder() + L"/Quillfen/chordrc");
}

TEST_F(ChordrcFolder, OldFileNextToTheProgramMovesOnce)
{
    const fs::path appData = root / "config";
    const fs::path program = root / "bin";
    fs::create_directories(program);
    const std::string old = "{define: G base-fret 1 frets 3 2 0 0 0 3}\n";
    WriteBytes(program / "chordrc", old);
    const struct timespec times[2] = {{1000000000, 0}, {1100000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (program / "chordrc").c_str(), times, 0), 0);

    const TPath path = ResolveChordrcPath(appData.wstring(), program.wstring());
    const fs::path moved = appData / "Quillfen" / "chordrc";
    EXPECT_EQ(path.Text(), moved.wstring());
    EXPECT_EQ(ReadBytes(moved), old);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(moved.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 500);
    EXPECT_FALSE(fs::exists(program / "chordrc"));
    EXPECT_EQ(ReadBytes(program / "chordrc.bak"), old);

    // The second run finds the per-user file and moves nothing.
    WriteBytes(program / "chordrc", "newer\n");
    EXPECT_EQ(ResolveChordrcPath(appData.wstring(), program.wstring()).Text(), moved.wstring());
    EXPECT_EQ(ReadBytes(moved), old);
    EXPECT_TRUE(fs::exists(program / "chordrc"));
}

} // namespace
