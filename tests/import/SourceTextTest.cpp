// Reading an import source as a song file: byte decoding and title detection.
#include "import/SourceText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct TDecodeCase
{
    std::string bytes;
    const wchar_t* encoding;
    std::wstring expected;
};

TEST(DecodeSongBytesTest, EncodingsMarksAndLineBreak)
{
    const TDecodeCase cases[] = {
        {"", L"UTF-8", L""},
        {"A", L"UTF-8", L"A\r\n"},
        {"Hello\n", L"UTF-8", L"Hello\n"},
        {"Hello\r", L"UTF-8", L"Hello\r"},
        {"\xEF\xBB\xBFHi", L"UTF-8", L"\uFEFFHi\r\n"},
        {"\xEF\xBB\xBF"
         "Caf\xC3\xA9\n",
         L"ANSI", L"\uFEFFCaf\u00E9\n"},
        {"Caf\xC3\xA9\n", L"UTF-8", L"Caf\u00E9\n"},
        {"Caf\xC3\xA9\n", L"ANSI", L"Caf\u00C3\u00A9\n"},
        // Only the exact value "UTF-8" selects UTF-8.
        {"Caf\xC3\xA9\n", L"utf-8", L"Caf\u00C3\u00A9\n"},
        {"Caf\xE9\n", L"ANSI", L"Caf\u00E9\n"},
        {"\xFF\xFEH\0i\0"s, L"UTF-8", L"\uFEFFHi\r\n"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, L"UTF-8", L"\uFEFF\U0001F600\r\n"},
        // 16-bit text without a mark, recognised by its pattern.
        {"H\0i\0\n\0"s, L"ANSI", L"Hi\n"},
        {"\0H\0i"s, L"ANSI", L"Hi\r\n"},
        {"\xFE\xFF\0H"s, L"UTF-8", L"\uFEFFH\r\n"},
        // An odd last byte of 16-bit text is dropped.
        {"\xFF\xFEH\0i"s, L"UTF-8", L"\uFEFFH\r\n"},
        {"\xFF\xFE"s, L"UTF-8", L"\uFEFF\r\n"},
        // 32-bit text keeps characters beyond the 16-bit range.
        {"\xFF\xFE\0\0H\0\0\0\x00\xF6\x01\x00"s, L"UTF-8", L"\uFEFFH\U0001F600\r\n"},
        {"\xFE\xFF\0\0\0\0\0H"s, L"UTF-8", L"\uFEFFH\r\n"},
        // The text ends at its first NUL.
        {"ab\0cd"s, L"UTF-8", L"ab\r\n"},
    };
    for (const TDecodeCase& c : cases)
        EXPECT_EQ(DecodeSongBytes(c.bytes, c.encoding), c.expected) << ::testing::PrintToString(c.bytes);
}

struct TTitleCase
{
    std::wstring text;
    bool expected;
};

TEST(SongTextHasTitleTest, DirectivesTheReaderWouldTake)
{
    const TTitleCase cases[] = {
        {L"{title: X}\n", true},
        {L"{TITLE: X}\n", true},
        {L"{t:X}\n", true},
        {L"{ti: X}\n", true},
        {L"{title: X]\n", true},
        {L"\uFEFF{title: X}\n", true},
        {L"{c: x}{title: Y}\n", true},
        {L"Verse\n{meta: title X}\n", true},
        {L"{titles: X}\n", false},
        {L"{title : X}\n", false},
        {L"{subtitle: X}\n", false},
        {L"{st: X}\n", false},
        {L"{meta: artist X}\n", false},
        {L"{meta: title}\n", false},
        {L"{title:}\n", false},
        {L"{title:   }\n", false},
        {L"{title: X\n", false},
        // The last title counts.
        {L"{title: A}\n{title:}\n", false},
        // A comment line, and braces hidden inside a chord.
        {L"# {title: X}\n", false},
        {L" # {title: X}\n", true},
        {L"[C{title: X}]\n", false},
        // In a tab block "[" and "#" are ordinary characters.
        {L"{sot}\n[{title: X}\n", true},
        {L"{sot}\n# {title: X}\n", true},
        {L"{sot}\n{eot}\n# {title: X}\n", false},
        {L"abc\0{title: X}\n"s, false},
    };
    for (const TTitleCase& c : cases)
        EXPECT_EQ(SongTextHasTitle(c.text), c.expected) << ::testing::PrintToString(c.text);
}

} // namespace
