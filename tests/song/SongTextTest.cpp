// Recognising a song file's encoding, and when its text is read again.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/Codepage.h"
#include "song/SongBytes.h"
#include "song/SongFile.h"
#include "song/SongOutput.h"
#include "tests/song/LoggingVisitor.h"
#include "tests/song/SongTestUtil.h"

using SongTest::DefaultPrefs;
using SongTest::TempFile;

namespace {

// Puts the mark's bytes before the encoded text. The mark is a std::string and not a C string
// because the UTF-32 marks contain zero bytes; a caller must build those with an explicit length,
// or they would be cut at the first zero.
std::string Marked(std::string mark, const std::string& text)
{
    mark += text;
    return mark;
}

// UTF-32 bytes of the text, without a mark.
std::string Utf32(const std::wstring& text, bool bigEndian)
{
    // Takes each wchar_t as one whole code point, which holds where wchar_t has 32 bits, as on
    // Linux. "#" (U+0023) gives 23 00 00 00 in little-endian order and 00 00 00 23 in big-endian
    // order.
    std::string bytes;
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        for (int i = 0; i < 4; ++i) {
            // Big-endian order takes the shifts 24, 16, 8, 0 and little-endian order 0, 8, 16, 24.
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes.push_back(static_cast<char>((code >> shift) & 0xFF));
        }
    }
    return bytes;
}

// Walks a stored file from the test data folder with the given encoding setting. Only the
// transcript is returned, so a walk that fails shows up as a transcript that differs.
std::string WalkFixture(const char* name, const wchar_t* encoding)
{
    TCXPrefValues prefs = DefaultPrefs();
    prefs.songEncoding = encoding;
    TSongFile song(TPath(DecodeUtf8(std::string(TEST_DATA_DIR "/song/encodings/") + name)), prefs);
    LoggingVisitor visitor(prefs);
    song.Output(visitor);
    return visitor.Transcript();
}

// Sets the file's modification time (seconds and nanoseconds).
void SetModificationTime(const std::string& path, time_t seconds, long nanoseconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value. A failed ASSERT leaves only this helper, and the calling test runs on.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST(SongText, RecognisesMarksAndPatterns)
{
    const std::string unicode = "Title \"Café\"\nBeginSongBody\nLyricLine \"ü€😀\"\nChordGrids\n";
    struct EncodingCase
    {
        const char* file;
        const wchar_t* encoding;
        std::string expected;
    };
    // A mark, or the byte pattern of unmarked UTF-16, wins over the setting; without either the
    // setting decides. Its name is matched by case: "utf-8" reads as ANSI does, so the bytes C3 A9
    // of "é" come out as "Ã©". The other way round, ANSI bytes read as UTF-8 give one U+FFFD for
    // each invalid byte, two for the "ü€" stored as FC 80.
    const EncodingCase cases[] = {
        {"utf8-bom.cho", L"ANSI", unicode},
        {"utf8.cho", L"UTF-8", unicode},
        {"utf8.cho", L"ANSI", "Title \"CafÃ©\"\nBeginSongBody\nLyricLine \"Ã¼â‚¬ðŸ˜€\"\nChordGrids\n"},
        {"utf8.cho", L"utf-8", "Title \"CafÃ©\"\nBeginSongBody\nLyricLine \"Ã¼â‚¬ðŸ˜€\"\nChordGrids\n"},
        {"utf16le-bom.cho", L"ANSI", unicode},
        {"utf16be-bom.cho", L"ANSI", unicode},
        {"utf16le.cho", L"ANSI", unicode},
        {"utf16be.cho", L"ANSI", unicode},
        {"utf32le-bom.cho", L"ANSI", unicode},
        {"utf32be-bom.cho", L"ANSI", unicode},
        {"ansi.cho", L"ANSI", "Title \"Café\"\nBeginSongBody\nLyricLine \"ü€\"\nChordGrids\n"},
        {"ansi.cho", L"UTF-8",
         "Title \"Caf\uFFFD\"\nBeginSongBody\nLyricLine \"\uFFFD\uFFFD\"\nChordGrids\n"},
        {"one-byte.cho", L"UTF-8", "BeginSongBody\nLyricLine \"A\"\nChordGrids\n"},
        {"nul-inside.cho", L"UTF-8", "Title \"A\"\nBeginSongBody\nLyricLine \"first\"\nChordGrids\n"},
        {"no-final-break.cho", L"UTF-8", "Title \"X\"\nBeginSongBody\nLyricLine \"last\"\nChordGrids\n"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(WalkFixture(c.file, c.encoding), c.expected);
    }
}

TEST(SongText, LeadingMarkIsNotPartOfTheText)
{
    // A first line that starts with "#" is a comment, and a first line's
    // chords keep their columns, whatever mark the file starts with.
    TCXPrefValues prefs = DefaultPrefs();
    // With chords on, the chord row and its columns appear in the transcript; with grids off, it
    // does not end in "ChordGrids" as those of the other tests do.
    prefs.printChords = true;
    prefs.printGrids = false;
    // A mark left in the text as a character would stand before the "#", and the line would no
    // longer start as a comment.
    const std::wstring commentFirst = L"#{title: Hidden}\n{title: Shown}\n";
    // G belongs after the six characters of "Hello ". A leftover mark would count as a character
    // before C and shift both chords by one.
    const std::wstring chordsFirst = L"[C]Hello [G]world\n";
    struct MarkCase
    {
        const char* name;
        std::string (*encode)(const std::wstring&);
    };
    // The UTF-32LE mark FF FE 00 00 begins with the whole UTF-16LE mark, and FE FF 00 00 with the
    // UTF-16BE one, so a reader that settles for the two-byte match fails these cases. The lambdas
    // capture nothing, which lets them convert to the plain function pointer.
    const MarkCase cases[] = {
        {"UTF-8", [](const std::wstring& t) { return Marked("\xef\xbb\xbf", EncodeUtf8(t)); }},
        {"UTF-16LE", [](const std::wstring& t) { return Marked("\xff\xfe", EncodeUtf16LE(t)); }},
        {"UTF-16BE", [](const std::wstring& t) { return Marked("\xfe\xff", EncodeUtf16BE(t)); }},
        {"UTF-32LE",
         [](const std::wstring& t) { return Marked(std::string("\xff\xfe\0\0", 4), Utf32(t, false)); }},
        {"UTF-32BE",
         [](const std::wstring& t) { return Marked(std::string("\0\0\xfe\xff", 4), Utf32(t, true)); }},
        {"UTF-32BE marked FE FF 00 00",
         [](const std::wstring& t) { return Marked(std::string("\xfe\xff\0\0", 4), Utf32(t, true)); }},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile comment(c.encode(commentFirst));
        TSongFile song(comment.Path(), prefs);
        EXPECT_EQ(song.Title(), L"Shown");
        LoggingVisitor visitor(prefs);
        EXPECT_EQ(song.Output(visitor), kOutputDone);
        EXPECT_EQ(visitor.Transcript(), "Title \"Shown\"\n");

        TempFile chords(c.encode(chordsFirst));
        TSongFile chordSong(chords.Path(), prefs);
        // The visitor serves all three walks of a case, so its transcript has to be emptied before
        // each further one.
        visitor.Clear();
        chordSong.Output(visitor);
        EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nBeginChordRow\nChord C \"\"\nChord G \"Hello \"\n"
                                        "EndChordRow\nLyricLine \"Hello world\"\n");

        // A file that holds nothing but its mark is as empty as an empty file.
        TempFile markOnly(c.encode(L""));
        TSongFile empty(markOnly.Path(), prefs);
        visitor.Clear();
        EXPECT_EQ(empty.Output(visitor), kOutputNoText);
        EXPECT_EQ(visitor.Transcript(), "");
        // Without text there is no key, which is reported as -1 and not as index 0.
        EXPECT_EQ(empty.CurrentKeyIndex(), -1);
    }
}

TEST(SongText, ReadsAgainOnlyWhenTheModificationTimeChanges)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("one\n");
    // A fixed time, set before the first read, lets the test later give the changed file exactly
    // the same time.
    SetModificationTime(file.Native(), 1000000000, 0);
    TSongFile song(file.Path(), prefs);
    LoggingVisitor visitor(prefs);
    ASSERT_EQ(song.Output(visitor), kOutputDone);

    // Same time: the text held is walked.
    file.Write("two\n");
    // Must follow the write, which itself moves the modification time to the present.
    SetModificationTime(file.Native(), 1000000000, 0);
    visitor.Clear();
    song.Output(visitor);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nLyricLine \"one\"\nChordGrids\n");

    // A new time, even within the same second, reads the file again.
    SetModificationTime(file.Native(), 1000000000, 500);
    visitor.Clear();
    song.Output(visitor);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nLyricLine \"two\"\nChordGrids\n");

    // A file that vanished leaves the text held.
    std::filesystem::remove(file.Native());
    visitor.Clear();
    EXPECT_EQ(song.Output(visitor), kOutputDone);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nLyricLine \"two\"\nChordGrids\n");
}

TEST(SongText, ResumedWalkStaysInsideATextThatShrank)
{
    const TCXPrefValues prefs = DefaultPrefs();
    TempFile file("aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\n");
    SetModificationTime(file.Native(), 1000000000, 0);
    TSongFile song(file.Path(), prefs);
    LoggingVisitor visitor(prefs);
    // Stops the walk at the third line, when two lines of 11 characters each, line end included,
    // already lie behind it.
    visitor.respond = [](const std::string& line) {
        return line == "LyricLine \"cccccccccc\"" ? kOutputPageFull : kOutputContinue;
    };
    // An ASSERT, since the rest makes sense only with a walk that stopped halfway.
    ASSERT_EQ(song.Output(visitor), kOutputPageFull);

    // The renderer reloads before resuming; the file is now much shorter.
    file.Write("x\n");
    SetModificationTime(file.Native(), 1000000001, 0);
    // The later time set above is what makes this call read the new text, which is only two
    // characters long.
    ASSERT_TRUE(song.LoadText(prefs));
    visitor.Clear();
    // The resumed walk reports to the visitor given to Output, so that object must still exist
    // here. Its old position, past 22 characters, lies beyond the new text: "x" is not output, and
    // the walk goes straight to the closing grids.
    EXPECT_EQ(song.ContinueOutput(false, false), kOutputDone);
    EXPECT_EQ(visitor.Transcript(), "ChordGrids\n");
}

TEST(SongText, NonRegularFilesGiveNoText)
{
    const TCXPrefValues prefs = DefaultPrefs();
    // The folder exists and can be opened as a path, but it is not a regular file.
    TSongFile folder(TPath(DecodeUtf8(TEST_DATA_DIR "/song")), prefs);
    EXPECT_FALSE(folder.LoadText(prefs));
    TSongFile unnamed(TPath(), prefs);
    EXPECT_FALSE(unnamed.LoadText(prefs));
}

TEST(SongText, ControlCharactersBecomeReplacementCharactersWithOneWarning)
{
    // A lead sheet with byte 1A where an apostrophe was lost. Tabs and line
    // ends stay; C0, DEL and C1 controls become U+FFFD, whatever the
    // encoding, and one warning tells of them however many there were.
    TCXPrefValues prefs = DefaultPrefs();
    struct ControlCase
    {
        const char* name;
        std::string bytes;
        const wchar_t* encoding;
    };
    // A hex escape takes in every hex digit that follows, so the character after each one matters:
    // "t" and "s" end it, while a letter from a to f would become part of the number. The first
    // case holds four controls (1A twice, 01 and 7F) and still expects a single warning.
    const ControlCase cases[] = {
        {"UTF-8", "{title: Don\x1At}\nIt\x1As\tnow\x01\x7F\r\n", L"UTF-8"},
        {"ANSI, with a byte that is a C1 control", "{title: Don\x1At}\nIt\x81s\tnow\x01\x7F\r\n", L"ANSI"},
        {"UTF-16LE", "\xFF\xFE" + EncodeUtf16LE(L"{title: Don\x1At}\nIt\x9Bs\tnow\x01\x7F\r\n"), L"ANSI"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.songEncoding = c.encoding;
        TempFile file(c.bytes);
        TSongFile song(file.Path(), prefs);
        EXPECT_EQ(song.Title(), L"Don\uFFFDt");
        LoggingVisitor visitor(prefs);
        ASSERT_EQ(song.Output(visitor), kOutputDone);
        // The warning comes before the title, and the title already shows the replacement.
        EXPECT_EQ(visitor.Transcript(),
                  "Warning \"Control characters in the file were replaced by U+FFFD.\"\n"
                  "Title \"Don\uFFFDt\"\nBeginSongBody\n"
                  "LyricLine \"It\uFFFDs\tnow\uFFFD\uFFFD\"\nChordGrids\n");
    }

    // A control is found wherever it stands in a long line, and characters
    // that share a byte or a range with the controls stay.
    struct Encoding
    {
        const char* name;
        const wchar_t* setting;
        std::string (*encode)(std::wstring_view);
    };
    const Encoding encodings[] = {
        {"UTF-8", L"UTF-8", [](std::wstring_view text) { return EncodeUtf8(text); }},
        {"ANSI", L"ANSI",
         [](std::wstring_view text) {
             // EncodeAnsi appends to a string it is given, so this wrapper turns it into the
             // returning form the table needs.
             std::string bytes;
             EncodeAnsi(text, bytes);
             return bytes;
         }},
        {"UTF-16LE", L"UTF-8", [](std::wstring_view text) { return "\xFF\xFE" + EncodeUtf16LE(text); }},
    };
    for (const Encoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        prefs.songEncoding = encoding.setting;
        // The last four must stay. Space and A0 lie just outside the C0 and C1 ranges, and tab
        // lies inside C0. The euro sign is byte 80 in ANSI and contains byte 82 in UTF-8, both of
        // which would be C1 controls if taken as code points.
        for (const wchar_t c : {L'\x01', L'\x1F', L'\x7F', L'\x8D', L'\x20', L'\t', L'\xA0', L'\x20AC'}) {
            const bool control = c != L'\x20' && c != L'\t' && c != L'\xA0' && c != L'\x20AC';
            // Forty consecutive places cover every offset within a block of 8, 16 or 32
            // characters, as well as the very end of the line.
            for (std::size_t at = 1; at <= 40; ++at) {
                SCOPED_TRACE(testing::Message() << std::hex << int(c) << std::dec << " at " << at);
                std::wstring line(40, L'a');
                line.insert(at, 1, c);
                TempFile file(encoding.encode(L"{title: T}\n" + line + L"\n"));
                TSongFile song(file.Path(), prefs);
                LoggingVisitor visitor(prefs);
                ASSERT_EQ(song.Output(visitor), kOutputDone);
                // Changed only after the file was written, so the line now serves as the expected
                // text. One character replaces one, so the index still fits.
                if (control)
                    line[at] = L'\xFFFD';
                EXPECT_EQ(visitor.Transcript(),
                          std::string(control ? "Warning \"Control characters in the file were replaced by "
                                                "U+FFFD.\"\n"
                                              : "") +
                              "Title \"T\"\nBeginSongBody\nLyricLine \"" + EncodeUtf8(line) +
                              "\"\nChordGrids\n");
            }
        }
    }

    // A clean file gives no warning.
    prefs.songEncoding = L"UTF-8";
    TempFile clean("It's\tnow\n");
    TSongFile song(clean.Path(), prefs);
    LoggingVisitor visitor(prefs);
    song.Output(visitor);
    EXPECT_EQ(visitor.Transcript(), "BeginSongBody\nLyricLine \"It's\tnow\"\nChordGrids\n");
}
