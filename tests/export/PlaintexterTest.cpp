// What the plain-text writer does when files fail: no file, a song that
// cannot be read, a full disk, a walk that throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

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

TEST_F(PlaintexterTest, ExceptionEndsTheSongbookAndKeepsWhatWasWritten)
{
    {
        TThrowingWriter writer(Path("out.txt"), mPrefs);
        writer.AddSong(Song("a.cho", "{title: A}\nfine\nboom\nnever\n"));
        writer.AddSong(Song("b.cho", "{title: B}\n"));
        EXPECT_FALSE(writer.OutputSongs());
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(Bytes("out.txt"), "\xEF\xBB\xBF"
                                "A\r\n\r\nfine\r\n");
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
