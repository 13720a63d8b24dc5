// The newer directives through the ChordPro writer: the export of a song that
// uses all of them reads back as the same song.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/ChordProOutput.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "tests/export/GoldenFiles.h"
#include "tests/song/LoggingVisitor.h"

namespace {

using namespace ExportGolden;

TPath ToPath(const fs::path& path)
{
    return TPath(DecodeUtf8(path.string()));
}

std::string Transcript(TSongFile& song, const TCXPrefValues& prefs)
{
    LoggingVisitor visitor(prefs);
    song.Output(visitor);
    return visitor.Transcript();
}

} // namespace

TEST(DirectivesExport, ChordProExportReadsBackAsTheSameSong)
{
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    TSongFile song(ToPath(fs::path(TEST_DATA_DIR) / "song" / "directives" / "sampler.cho"), prefs);
    ScratchFolder temp;
    const fs::path exported = temp.Path() / "sampler.cho";
    {
        TChordProOutput writer(ToPath(exported), prefs);
        ASSERT_TRUE(writer.IsOpen());
        writer.AddSong(song);
        EXPECT_TRUE(writer.OutputSongs());
        EXPECT_TRUE(writer.Close());
    }
    TSongFile reread(ToPath(exported), prefs);
    // The chorus is written once and recalled by {chorus}, as in the source.
    const std::string text = ReadBytes(exported);
    EXPECT_NE(text.find("{chorus: Chorus again}\r\n{chorus}\r\n"), std::string::npos) << text;
    EXPECT_EQ(Transcript(reread, prefs), Transcript(song, prefs)) << text;
    EXPECT_EQ(reread.DataValues(), song.DataValues());
}
