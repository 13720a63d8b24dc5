// The process's chord table: built-in rows, the user's chordrc on top, and the
// file written back at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chords/BuiltinTables.h"
#include "chords/CXChords.h"
#include "platform/Files.h"

using namespace Cantabrix;
namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t x = kFretMuted;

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

class ChordTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root =
            fs::temp_directory_path() / ("cx-chordtable-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        file = root / "chordrc";
    }
    void TearDown() override { fs::remove_all(root); }

    TPath File() const { return TPath(file.wstring()); }

    fs::path root;
    fs::path file;
};

TEST_F(ChordTableTest, BuiltinRowsFirstRowOfANameKept)
{
    const TCXChords table{File()};
    EXPECT_TRUE(table.ChordrcReadResult().complete);
    EXPECT_TRUE(table.UserDefinitions().empty());

    const std::pair<const wchar_t*, TFrets> guitar[] = {
        {L"A", {x, 0, 2, 2, 2, 0}}, {L"C", {x, 3, 2, 0, 1, 0}},  {L"E", {0, 2, 2, 1, 0, 0}},
        {L"F", {1, 3, 3, 2, 1, 1}}, {L"Bm", {x, 2, 4, 4, 3, 2}}, {L"Ab", {1, 3, 3, 2, 1, 1}}};
    for (const auto& [name, frets] : guitar) {
        SCOPED_TRACE(testing::Message() << "guitar #" << (&name - &guitar[0].first) / 2);
        const TChordDef* def = table.Find(name);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->Frets(), frets);
        EXPECT_EQ(def->Source(), kSourceBuiltin);
        EXPECT_EQ(def->Flag(), 0);
    }
    EXPECT_EQ(table.Find(L"Ab")->BaseFret(), 4);
    const std::pair<const wchar_t*, TFrets> ukulele[] = {{L"C", {0, 0, 0, 3, 14, 14}},
                                                         {L"G", {0, 2, 3, 2, 14, 14}},
                                                         {L"A", {2, 1, 0, 0, 14, 14}},
                                                         {L"F", {2, 0, 1, 0, 14, 14}}};
    for (const auto& [name, frets] : ukulele) {
        SCOPED_TRACE(testing::Message() << "ukulele #" << (&name - &ukulele[0].first) / 2);
        ASSERT_NE(table.FindFourString(name), nullptr);
        EXPECT_EQ(table.FindFourString(name)->Frets(), frets);
    }

    // A name listed twice keeps its first row.
    for (std::size_t i = 0; i < kSixStringRowCount; ++i) {
        if (std::wstring_view(kSixStringRows[i].name) != L"Adim")
            continue;
        const TChordDef* adim = table.Find(L"Adim");
        ASSERT_NE(adim, nullptr);
        for (int s = 0; s < kStringCount; ++s)
            EXPECT_EQ(adim->Fret(s), kSixStringRows[i].frets[s]);
        break;
    }
    // In ukulele mode a chord that only the guitar table knows is undefined.
    EXPECT_NE(table.Find(L"Bm7b5"), nullptr);
    EXPECT_EQ(table.FindFourString(L"Bm7b5"), nullptr);
}

TEST_F(ChordTableTest, BuiltinTableSizes)
{
    const TCXChords table{File()};
    EXPECT_EQ(kSixStringRowCount, 361u);
    EXPECT_EQ(table.SixStringCount(), 359u);
    EXPECT_EQ(kFourStringRowCount, 255u);
    EXPECT_EQ(table.FourStringCount(), 255u);
}

TEST_F(ChordTableTest, UserDefinitionReplacesBuiltinAndIsWrittenBack)
{
    WriteBytes(file,
               "{define: C base-fret 1 frets x 3 2 0 1 3}\n{define: Cadd9 base-fret 1 frets x 3 2 0 3 0 "
               "fingers 0 2 1 0 3 0}\n{define: C base-fret 1 frets 0 0 0 3 u u}\n");
    TCXChords table{File()};
    EXPECT_EQ(table.ChordrcReadResult().definitions, 3u);
    ASSERT_NE(table.Find(L"C"), nullptr);
    EXPECT_EQ(table.Find(L"C")->Frets(), (TFrets{x, 3, 2, 0, 1, 3}));
    EXPECT_EQ(table.Find(L"C")->Source(), kSourceUser);
    EXPECT_EQ(table.Find(L"Cm")->Source(), kSourceBuiltin);
    EXPECT_EQ(table.FindFourString(L"C")->Source(), kSourceUser);

    table.Add(TChordDef(L"Zz", TFrets{0, 0, 0, 0, 0, 0}, 1, kSourceUser));
    ASSERT_TRUE(table.WriteChordrc());
    EXPECT_EQ(ReadBytes(file), "# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n"
                               "{define: C base-fret 1 frets x 3 2 0 1 3}\n"
                               "{define: Cadd9 base-fret 1 frets x 3 2 0 3 0 fingers 0 2 1 0 3 0}\n"
                               "{define: Zz base-fret 1 frets 0 0 0 0 0 0}\n"
                               "{define: C base-fret 1 frets 0 0 0 3 u u}\n");
}

TEST_F(ChordTableTest, RewriteAfterMalformedLineKeepsTheFileAsRead)
{
    const std::string original = "{define: A7 base-fret 1 frets x 0 2 0 2 0}\n"
                                 "{define: X 1 2 3}\n"
                                 "{define: B7 base-fret 1 frets x 2 1 2 0 2}\n";
    WriteBytes(file, original);
    TCXChords table{File()};
    EXPECT_FALSE(table.ChordrcReadResult().complete);
    EXPECT_EQ(table.ChordrcReadResult().stopLine, 2u);
    EXPECT_EQ(table.Find(L"B7")->Source(), kSourceBuiltin);

    ASSERT_TRUE(table.WriteChordrc());
    ASSERT_TRUE(table.WriteChordrc()); // the second write must not replace the kept copy
    EXPECT_EQ(ReadBytes(root / "chordrc.invalid"), original);
    EXPECT_EQ(ReadBytes(file), "# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n"
                               "{define: A7 base-fret 1 frets x 0 2 0 2 0}\n");
}

TEST_F(ChordTableTest, SingletonReadsThePerUserChordrc)
{
    const fs::path perUser = fs::path(ConfigFolder()) / "Quillfen" / "chordrc";
    fs::create_directories(perUser.parent_path());
    WriteBytes(perUser, "{define: Singleton base-fret 2 frets 1 1 1 1 1 1}\n");

    TCXChords& table = TSingleton<TCXChords>::Instance();
    EXPECT_EQ(&table, &TCXChords::Instance());
    ASSERT_NE(table.Find(L"Singleton"), nullptr);
    EXPECT_EQ(table.Find(L"Singleton")->BaseFret(), 2);
    EXPECT_NE(table.Find(L"A"), nullptr);

    table.ReplaceUserDefinitions(std::vector<TChordDef>{TChordDef(L"Edited", TFrets{}, 1, kSourceUser)});
    ASSERT_TRUE(table.WriteChordrc());
    EXPECT_EQ(ReadBytes(perUser), "# Cantabrix 1.0.0.0 ChordRC file - generated - do not edit!\n"
                                  "{define: Edited base-fret 1 frets 0 0 0 0 0 0}\n");
}

} // namespace
