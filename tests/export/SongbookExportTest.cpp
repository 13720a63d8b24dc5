// Writing a songbook file replaces the target only when the new file is
// complete: a failure leaves the old file as it was and no stray file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "export/SongbookExport.h"
#include "platform/Codepage.h"
#include "prefs/Singleton.h"

namespace {

namespace fs = std::filesystem;

// Runs a songbook export against a real scratch folder and checks what is left on disk afterwards.
// SetUp makes an empty folder and loads one sample song, and each test picks a target in that
// folder and calls Export, which passes the shared songs and preferences to WriteSongbookFile as
// plain text. Read and Entries then show the bytes of a file and the names beside it, so a
// leftover file fails a test just as wrong content does. TearDown deletes the folder and needs
// write access to everything inside it.
class SongbookExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        mDir = fs::temp_directory_path() / ("cx-songbook-export-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder from an aborted run may still be here.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        const fs::path song = fs::path(CX_SOURCE_DIR) / "examples/songs/amazing-grace.cho";
        mSongs.emplace_back(TPath(DecodeUtf8(song.string())), mPrefs);
    }
    void TearDown() override
    {
        // Not recursive: a test that locks a subfolder has to unlock it itself, or the removal
        // fails.
        fs::permissions(mDir, fs::perms::owner_all);
        fs::remove_all(mDir);
    }

    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    bool Export(const fs::path& target, std::string& error)
    {
        return WriteSongbookFile(TSongbookFileFormat::PlainText, mSongs, mPrefs,
                                 TPath(DecodeUtf8(target.string())), {}, error);
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path mDir;
    TCXPrefValues mPrefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    std::vector<TSongFile> mSongs;
};

TEST_F(SongbookExport, ReplacesAnOldFileWholeAndKeepsItsPermissions)
{
    const fs::path target = mDir / "book.txt";
    // A long run of one letter, so that any old bytes left behind the new text are easy to find.
    Write(target, std::string(100000, 'x'));
    // With the common umask of 022 a new file would get 0644, so 0640 shows that the mode was
    // carried over.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(Export(target, error)) << error;
    const std::string text = Read(target);
    EXPECT_NE(text.find("Amazing Grace"), std::string::npos);
    // Looks for 51 x's in a row, which leaves ordinary words with an x alone.
    EXPECT_EQ(text.find('x' + std::string(50, 'x')), std::string::npos);
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"book.txt"});
}

TEST_F(SongbookExport, AFailureLeavesTheOldFileAndNoStrayFile)
{
    // A target that is a folder: the finished file cannot take its place and
    // is removed again.
    std::string error;
    fs::create_directories(mDir / "book.txt");
    EXPECT_FALSE(Export(mDir / "book.txt", error));
    EXPECT_TRUE(fs::is_directory(mDir / "book.txt"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"book.txt"});

    // Comes after the folder case, which holds for root too.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    // A folder that cannot take a new file: the old file stays as it was.
    const fs::path locked = mDir / "locked";
    fs::create_directories(locked);
    Write(locked / "book.txt", "old");
    // The folder loses write permission but the old file keeps its own, so writing straight into
    // the file would succeed and show up in the Read below.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Export(locked / "book.txt", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(Read(locked / "book.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

TEST_F(SongbookExport, NeverWritesOverOneOfItsSongs)
{
    // Saving the export under a song's own name would replace the song.
    const fs::path song = mDir / "song.cho";
    fs::copy_file(fs::path(CX_SOURCE_DIR) / "examples/songs/amazing-grace.cho", song);
    const std::string before = Read(song);
    // The song joins the list first, which makes the target one of the export's own sources.
    mSongs.emplace_back(TPath(DecodeUtf8(song.string())), mPrefs);
    std::string error;
    EXPECT_FALSE(Export(song, error));
    EXPECT_NE(error.find("one of the songs"), std::string::npos) << error;
    EXPECT_EQ(Read(song), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"song.cho"});
}

} // namespace
