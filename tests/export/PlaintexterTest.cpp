// What the plain-text writer does when files fail: no file, a song that
// cannot be read, a full disk, a walk that throws.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace fs = std::filesystem;

namespace {

class PlaintexterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = fs::temp_directory_path() / ("cx-plaintexter-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        mPrefs = TSingleton<TCXPrefs>::Instance().Snapshot();
        mPrefs.songEncoding = L"UTF-8";
    }
    void TearDown() override { fs::remove_all(mFolder); }

    TPath Path(const std::string& name) const { return TPath(DecodeUtf8((mFolder / name).string())); }
    TSongFile Song(const std::string& name, const std::string& text) const
    {
        std::ofstream(mFolder / name, std::ios::binary) << text;
        return TSongFile(Path(name), mPrefs);
    }
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(mFolder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path mFolder;
    TCXPrefValues mPrefs;
};

TEST_F(PlaintexterTest, NoFileNoOutput)
{
    TSongPlaintexter writer(Path("missing/out.txt"), mPrefs);
    EXPECT_FALSE(writer.IsOpen());
    writer.AddSong(Song("a.cho", "{title: A}\n"));
    EXPECT_FALSE(writer.OutputSongs());
    EXPECT_FALSE(writer.Close());
}

// A song whose file has gone writes nothing, but the break before the next
// song is still written.
TEST_F(PlaintexterTest, UnreadableSongIsSkipped)
{
    const TSongFile gone = Song("gone.cho", "{title: Gone}\n");
    const TSongFile kept = Song("kept.cho", "{title: Kept}\nx\n");
    fs::remove(mFolder / "gone.cho");
    {
        TSongPlaintexter writer(Path("out.txt"), mPrefs);
        writer.AddSong(gone);
        writer.AddSong(kept);
        EXPECT_TRUE(writer.OutputSongs());
        EXPECT_EQ(writer.UnreadableSongs(), (std::vector<TPath>{Path("gone.cho")}));
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(Bytes("out.txt"), "\xEF\xBB\xBF\r\n\r\nKept\r\n\r\nx\r\n");
}

TEST_F(PlaintexterTest, FullDiskIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TSongPlaintexter writer(TPath(L"/dev/full"), mPrefs);
    ASSERT_TRUE(writer.IsOpen());
    writer.AddSong(Song("a.cho", "{title: A}\n" + std::string(100000, 'x') + "\n"));
    const bool written = writer.OutputSongs();
    EXPECT_FALSE(written && writer.Close());
}

class TThrowingWriter : public TSongPlaintexter
{
public:
    using TSongPlaintexter::TSongPlaintexter;
    int LyricLine(const wchar_t* text) override
    {
        if (std::wstring(text) == L"boom")
            throw std::runtime_error("boom");
        return TSongPlaintexter::LyricLine(text);
    }
};

// A songbook cut short never takes the place of the file it would replace.
TEST_F(PlaintexterTest, ExceptionEndsTheSongbookAndLeavesTheOldFile)
{
    std::ofstream(mFolder / "out.txt", std::ios::binary) << "the old export";
    {
        TThrowingWriter writer(Path("out.txt"), mPrefs);
        writer.AddSong(Song("a.cho", "{title: A}\nfine\nboom\nnever\n"));
        writer.AddSong(Song("b.cho", "{title: B}\n"));
        EXPECT_FALSE(writer.OutputSongs());
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_EQ(Bytes("out.txt"), "the old export");
    {
        TThrowingWriter writer(Path("new.txt"), mPrefs);
        writer.AddSong(Song("a.cho", "{title: A}\nfine\nboom\nnever\n"));
        EXPECT_FALSE(writer.OutputSongs());
    }
    EXPECT_FALSE(fs::exists(mFolder / "new.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 3); // out, a, b
}

// "export -o a.cho a.cho" once left a.cho as three bytes: the file to write
// is compared with the songs as a file, whatever name leads to it.
TEST_F(PlaintexterTest, WritingOverOneOfTheSongsIsRefused)
{
    const std::string song = "{title: Mine}\n[C]Every word I wrote\n";
    const TSongFile mine = Song("mine.cho", song);
    fs::create_symlink(mFolder / "mine.cho", mFolder / "link.cho");
    fs::create_directories(mFolder / "sub");
    for (const char* target : {"mine.cho", "link.cho", "sub/../mine.cho"}) {
        TSongPlaintexter writer(Path(target), mPrefs);
        writer.AddSong(Song("other.cho", "{title: Other}\n"));
        writer.AddSong(mine);
        EXPECT_TRUE(writer.WritesOverASong()) << target;
        EXPECT_FALSE(writer.OutputSongs()) << target;
        EXPECT_FALSE(writer.Close()) << target;
        EXPECT_EQ(Bytes("mine.cho"), song) << target;
    }
    TSongPlaintexter elsewhere(Path("out.txt"), mPrefs);
    elsewhere.AddSong(mine);
    EXPECT_FALSE(elsewhere.WritesOverASong());
}

// A disk that fills up part-way (here a file-size limit, which binds root
// too) leaves the old file whole.
TEST_F(PlaintexterTest, FailedWriteLeavesTheOldFile)
{
    std::ofstream(mFolder / "out.txt", std::ios::binary) << "the old export";
    std::string text = "{title: Big}\n";
    for (int i = 0; i < 20000; ++i)
        text += "a line of lyrics, long enough\n";
    const TSongFile big = Song("big.cho", text);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 65536;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool written = true;
    {
        TSongPlaintexter writer(Path("out.txt"), mPrefs);
        writer.AddSong(big);
        written = writer.OutputSongs();
        written = writer.Close() && written;
        EXPECT_NE(writer.FileError(), 0);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Bytes("out.txt"), "the old export");
}

// The writer's own encoding name needs only to begin with "ANSI"; the
// setting must be exactly "ANSI".
TEST_F(PlaintexterTest, EncodingNames)
{
    // A marked file reads the same whatever "Song Encoding" says.
    const TSongFile song = Song("s.cho", "\xEF\xBB\xBF{title: \xC3\xA9}\n");
    struct TCase
    {
        bool fromSetting;
        const wchar_t* encoding;
        std::string expected;
    };
    const TCase cases[] = {
        {true, L"ANSI", "\xE9\r\n"},
        {true, L"ANSI-1252", "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {true, L"UTF-8", "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {false, L"ANSI-1252", "\xE9\r\n"},
        {false, L"ansi", "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {false, L"UTF-8", "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {false, L"unicode", std::string("\xFF\xFE\xE9\0\r\0\n\0", 8)},
    };
    for (const TCase& c : cases) {
        TCXPrefValues prefs = mPrefs;
        if (c.fromSetting)
            prefs.songEncoding = c.encoding;
        {
            std::unique_ptr<TSongPlaintexter> writer =
                c.fromSetting ? std::make_unique<TSongPlaintexter>(Path("out.txt"), prefs)
                              : std::make_unique<TSongPlaintexter>(Path("out.txt"), c.encoding, prefs);
            writer->AddSong(song);
            writer->OutputSongs();
            writer->Close();
        }
        EXPECT_EQ(Bytes("out.txt"), c.expected) << (c.fromSetting ? "setting " : "writer ") << c.encoding;
    }
}

} // namespace
