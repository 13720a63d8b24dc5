/*
 * Writes short wide texts through TTextWriter in several encodings and line-end styles, then
 * compares the raw bytes on disk with literal ones. The fixture gives each test an emptied folder
 * named after it below CANTABRIX_HOME, which must be set before the tests run. Reading back goes
 * through ReadWholeFile, which has its own test at the end.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TextFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDir = fs::path(std::getenv("CANTABRIX_HOME")) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    std::string Read(const fs::path& path)
    {
        // A failed read is recorded but not fatal, because gtest's ASSERT macros cannot be used in
        // a function that returns a value.
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path.string(), bytes));
        return bytes;
    }
    fs::path mDir;
};

TEST_F(TextFile, EncodingsAndLineEnds)
{
    struct
    {
        TTextEncoding encoding;
        TLineEnds lineEnds;
        // The UTF-16 text contains zero bytes, so its length is given: 2 for the mark plus 9 units
        // of 2 bytes, the guitar taking two units.
        std::string expected;
    } const cases[] = {
        {TTextEncoding::Utf8Bom, TLineEnds::CrLf,
         "\xEF\xBB\xBF"
         "a\r\nb\xE2\x82\xAC\r\n\xF0\x9F\x8E\xB8"},
        {TTextEncoding::Utf8Bom, TLineEnds::Lf,
         "\xEF\xBB\xBF"
         "a\nb\xE2\x82\xAC\n\xF0\x9F\x8E\xB8"},
        {TTextEncoding::Ansi, TLineEnds::CrLf, "a\r\nb\x80\r\n?"},
        {TTextEncoding::Ansi, TLineEnds::Lf, "a\nb\x80\n?"},
        {TTextEncoding::Utf16LeBom, TLineEnds::CrLf,
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0\xAC\x20\r\0\n\0\x3C\xD8\xB8\xDF",
                     20)},
    };
    for (const auto& c : cases) {
        const fs::path file = mDir / "out.txt";
        TTextWriter writer;
        ASSERT_TRUE(writer.Open(file.string(), c.encoding, c.lineEnds));
        EXPECT_TRUE(writer.Write(L"a\nb\x20AC"));
        EXPECT_TRUE(writer.Write(L"\n\x1F3B8"));
        // Only the guitar is lost in Ansi, where it becomes a question mark; the euro sign has the
        // single byte 80.
        EXPECT_EQ(writer.LostCharacters(), c.encoding == TTextEncoding::Ansi);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(Read(file), c.expected);
    }
}

TEST_F(TextFile, CarriageReturnsAlreadyThereAreLeftAlone)
{
    // Windows text mode only adds a CR before each LF; "\r\n" in the text becomes "\r\r\n".
    TTextWriter writer;
    ASSERT_TRUE(writer.Open(TPath((mDir / "cr.txt").wstring()), TTextEncoding::Ansi));
    EXPECT_TRUE(writer.Write(L"x\r\ny\r"));
    // Raw bytes get no added CR, so the file ends in one CR and one LF.
    EXPECT_TRUE(writer.WriteBytes("\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Read(mDir / "cr.txt"), "x\r\r\ny\r\n");
}

TEST_F(TextFile, FailuresAreReported)
{
    TTextWriter writer;
    // Open does not create the missing folder.
    EXPECT_FALSE(writer.Open((mDir / "no" / "folder.txt").string(), TTextEncoding::Utf8Bom));
    EXPECT_FALSE(writer.Write(L"x"));
    EXPECT_FALSE(writer.Close());

    // A device that takes no bytes: the buffered write looks fine, the close must not.
    if (fs::exists("/dev/full")) {
        TTextWriter full;
        ASSERT_TRUE(full.Open(std::string("/dev/full"), TTextEncoding::Utf8Bom));
        full.Write(L"some text\n");
        EXPECT_FALSE(full.Close());
        EXPECT_TRUE(full.Failed());
    }
}

TEST_F(TextFile, ReadWholeFile)
{
    const std::string bytes("a\0b\r\n\xFF", 6);
    std::ofstream(mDir / "f", std::ios::binary) << bytes;
    // The old content must be replaced on success and cleared on failure.
    std::string read = "stale";
    EXPECT_TRUE(ReadWholeFile(TPath((mDir / "f").wstring()), read));
    EXPECT_EQ(read, bytes);

    std::string big(200000, 'x');
    // The odd byte reveals a block that is lost or out of place.
    big[123456] = 'y';
    std::ofstream(mDir / "big", std::ios::binary) << big;
    EXPECT_EQ(Read(mDir / "big"), big);

    read = "stale";
    EXPECT_FALSE(ReadWholeFile((mDir / "missing").string(), read));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(ReadWholeFile(mDir.string(), read)); // a folder
    EXPECT_FALSE(ReadWholeFile(TPath(), read));
}

} // namespace
