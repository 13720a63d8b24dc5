/*
 * Checks the conversions between bytes and wide text: UTF-8, UTF-16, UTF-32, the two single-byte
 * code pages and file names. Hand-written tables fix the expected result for edge cases, above all
 * how many replacement characters damaged input gives. Round trips over whole ranges and
 * comparisons with ICU and iconv then cover what the tables leave out. The wide strings hold one
 * code point per wchar_t, so the tests rely on a 32-bit wchar_t.
 */
#include "platform/Codepage.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <random>
#include <string>
#include <vector>

#include <unicode/ustring.h>

namespace {

// A short name keeps the tables readable; a row with {R, R} expects two replacements.
constexpr wchar_t R = kReplacementChar;

struct TDecodeCase
{
    const char* label;
    // A std::string with an explicit length can hold NUL bytes, which a plain literal would cut
    // short.
    std::string bytes;
    std::wstring expected;
};

// Found by googletest through the namespace of the type, so a failing row is printed by its label
// and not as a dump of the object.
std::ostream& operator<<(std::ostream& os, const TDecodeCase& c)
{
    return os << c.label;
}

class Utf8Decode : public ::testing::TestWithParam<TDecodeCase>
{
};

// The count of R depends on how far a sequence was valid. E2 82 is a good start of a three-byte
// character, so cutting it off gives one R. In ED A0 80 the A0 may not follow ED, so each of the
// three bytes fails alone and gives its own R.
TEST_P(Utf8Decode, MatchesTable)
{
    const TDecodeCase& c = GetParam();
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
    std::wstring strict;
    // A row counts as ill-formed when its expected text contains R. A row with a properly encoded
    // U+FFFD would therefore be misjudged and does not belong in this table.
    const bool wellFormed = c.expected.find(R) == std::wstring::npos;
    EXPECT_EQ(DecodeUtf8Strict(c.bytes, strict), wellFormed);
    // The strict decoder must fill in the whole text, replacements included, even when it returns
    // false.
    EXPECT_EQ(strict, c.expected);
}

// One U+FFFD per maximal ill-formed subsequence.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode,
                         ::testing::Values(TDecodeCase{"empty", "", L""}, TDecodeCase{"ascii", "abc", L"abc"},
                                           TDecodeCase{"nul kept", std::string("a\0b", 3),
                                                       std::wstring(L"a\0b", 3)},
                                           TDecodeCase{"two bytes", "\xC3\xA9", L"\x00E9"},
                                           TDecodeCase{"three bytes", "\xE2\x82\xAC", L"\x20AC"},
                                           TDecodeCase{"four bytes", "\xF0\x9F\x8E\xB8", L"\x1F3B8"},
                                           TDecodeCase{"byte order mark kept",
                                                       "\xEF\xBB\xBF"
                                                       "A",
                                                       L"\xFEFF"
                                                       L"A"},
                                           TDecodeCase{"lone continuation", "\x80", {R}},
                                           TDecodeCase{"truncated at end", "a\xC3", {L'a', R}},
                                           TDecodeCase{"truncated three-byte",
                                                       "\xE2\x82"
                                                       "A",
                                                       {R, L'A'}},
                                           TDecodeCase{"truncated four-byte",
                                                       "\xF0\x9F\x8E"
                                                       "x",
                                                       {R, L'x'}},
                                           TDecodeCase{"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
                                           TDecodeCase{"overlong two-byte", "\xC0\x80", {R, R}},
                                           TDecodeCase{"overlong three-byte", "\xE0\x80\x80", {R, R, R}},
                                           TDecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
                                           TDecodeCase{"invalid lead F5",
                                                       "\xF5"
                                                       "a",
                                                       {R, L'a'}},
                                           TDecodeCase{"FF FE", "\xFF\xFE", {R, R}},
                                           TDecodeCase{"largest", "\xF4\x8F\xBF\xBF", L"\x10FFFF"}));

// The decoder takes ASCII eight bytes at a time; at every place where that
// stops and starts again it must decode as ICU does, which also gives one
// U+FFFD per maximal ill-formed subsequence.
TEST(Codepage, Utf8AgreesWithIcuWhereverTheAsciiRunsStop)
{
    // A hex escape swallows every hex digit after it, so the literals are split before "1234", "a"
    // and "b". The second input has eight ASCII bytes before a good character and eight more
    // before a cut-off one.
    std::vector<std::string> inputs = {
        "plain ASCII text of more than eight bytes",
        "12345678\xc3\xa9"
        "12345678\xe2",
        "\xe2\x82"
        "a\xf0\x9f\x98"
        "b\xc3",
    };
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Mixes ASCII with continuation bytes, lead bytes of each length and bytes that are invalid
    // anywhere, including those at the edges of the allowed ranges.
    const unsigned char pool[] = {'a',  ' ',  '[',  0x80, 0x9f, 0xa0, 0xbf, 0xc2, 0xc3, 0xdf,
                                  0xe0, 0xe2, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff, 0x8f, 0x90};
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 23, so an input holds at most two full blocks of eight, and often
        // ends inside one.
        std::string bytes(random() % 24, '\0');
        for (char& b : bytes)
            b = static_cast<char>(pool[random() % sizeof pool]);
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // UTF-8 gives at most one UTF-16 unit per byte: four bytes make two units, and a bad byte
        // makes one. The extra unit is room for the terminating NUL.
        std::u16string units(bytes.size() + 1, u'\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(units.data(), int32_t(units.size()), &length, bytes.data(),
                             int32_t(bytes.size()), 0xFFFD, nullptr, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        units.resize(std::size_t(length));
        ASSERT_EQ(DecodeUtf8(bytes), FromUtf16(units));
        // The caller provides the space. One character per byte is the most there can be, and the
        // returned count trims the rest.
        std::wstring chars(bytes.size(), L'\0');
        chars.resize(DecodeUtf8Into(bytes, chars.data()));
        ASSERT_EQ(chars, FromUtf16(units));
    }
}

TEST(Codepage, EncodeUtf8ReplacesWhatIsNoCharacter)
{
    EXPECT_EQ(EncodeUtf8(L"a\x00E9\x20AC\x1F3B8"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB8");
    // A lone surrogate and a value above U+10FFFF both come out as the three bytes of U+FFFD.
    EXPECT_EQ(EncodeUtf8(std::wstring{wchar_t(0xD800)}), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::wstring{wchar_t(0x110000)}), "\xEF\xBF\xBD");
}

TEST(Codepage, EveryCharacterRoundTripsThroughUtf8AndUtf16)
{
    std::wstring all;
    // Surrogates are left out because they would come back as U+FFFD. That leaves 0x110000 - 0x800
    // = 1112064 characters.
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(wchar_t(c));
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing more than a million characters.
    EXPECT_TRUE(DecodeUtf8(EncodeUtf8(all)) == all);
    EXPECT_TRUE(DecodeUtf16LE(EncodeUtf16LE(all)) == all);
    EXPECT_TRUE(DecodeUtf16BE(EncodeUtf16BE(all)) == all);
    EXPECT_TRUE(FromUtf16(ToUtf16(all)) == all);
}

TEST(Codepage, Utf16)
{
    // Little-endian 3D D8 00 DE reads as D83D DE00. The pair joins to 0x10000 + 0x3D * 0x400 +
    // 0x200 = 0x1F600.
    struct
    {
        std::string le;
        std::wstring expected;
    } const cases[] = {
        {std::string("A\0", 2), L"A"},
        {std::string("\x3D\xD8\x00\xDE", 4), L"\x1F600"}, // pair joined
        {"\x3D\xD8", {R}},                                // high surrogate at the end
        {std::string("\x00\xDE"
                     "A\0",
                     4),
         {R, L'A'}}, // lone low surrogate
        {std::string("\x3D\xD8"
                     "A\0",
                     4),
         {R, L'A'}},                         // high without low
        {std::string("A\0B", 3), {L'A', R}}, // odd last byte
        {"\xFF\xFE", L"\xFEFF"},             // mark is not removed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf16LE(c.le), c.expected);
        std::string be = c.le;
        // Swapping each pair turns the row into its big-endian form. The bound leaves an odd last
        // byte where it is, so that case stays damaged in both orders.
        for (std::size_t i = 0; i + 1 < be.size(); i += 2)
            std::swap(be[i], be[i + 1]);
        EXPECT_EQ(DecodeUtf16BE(be), c.expected);
    }
    EXPECT_EQ(EncodeUtf16LE(L"A\x1F600"), std::string("A\0\x3D\xD8\x00\xDE", 6));
    EXPECT_EQ(EncodeUtf16BE(L"A\x1F600"), std::string("\0A\xD8\x3D\xDE\x00", 6));
    // A lone low surrogate is replaced when encoding too; FD FF is U+FFFD in little-endian order.
    EXPECT_EQ(EncodeUtf16LE(std::wstring{wchar_t(0xDC00)}), "\xFD\xFF");
}

TEST(Codepage, Utf32)
{
    EXPECT_EQ(DecodeUtf32LE(std::string("A\0\0\0\x00\xF6\x01\x00", 8)), L"A\x1F600");
    EXPECT_EQ(DecodeUtf32BE(std::string("\0\0\0A\x00\x01\xF6\x00", 8)), L"A\x1F600");
    // A surrogate has no place in UTF-32 and 0x110000 is one past the last character, so each
    // gives one R.
    EXPECT_EQ(DecodeUtf32LE(std::string("\x00\xD8\x00\x00", 4)), std::wstring{R});
    EXPECT_EQ(DecodeUtf32LE(std::string("\x00\x00\x11\x00", 4)), std::wstring{R});
    // The two bytes left after "A" are only half a unit and give a single R together.
    EXPECT_EQ(DecodeUtf32LE(std::string("A\0\0\0B\0", 6)), (std::wstring{L'A', R}));
}

TEST(Codepage, AnsiIsWindows1252)
{
    // 81, 8D, 8F, 90 and 9D have no character in Windows-1252. They map to the control characters
    // of the same number, so that they can be encoded back.
    struct
    {
        unsigned char byte;
        wchar_t expected;
    } const cases[] = {
        {0x41, L'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeAnsi(std::string(1, char(c.byte))), std::wstring(1, c.expected)) << int(c.byte);
        std::string encoded;
        EXPECT_TRUE(EncodeAnsi(std::wstring(1, c.expected), encoded));
        EXPECT_EQ(encoded, std::string(1, char(c.byte)));
    }
    std::string out;
    // Neither U+0100 nor U+1F600 has a byte here. The result is false, yet the output is complete,
    // with one question mark for each.
    EXPECT_FALSE(EncodeAnsi(L"a\x0100"
                            L"b\x1F600",
                            out));
    EXPECT_EQ(out, "a?b?");
}

TEST(Codepage, OemIsCodePage437)
{
    // 01 and 7F must decode as control characters, not as the symbols that code page 437 can also
    // show for them.
    struct
    {
        unsigned char byte;
        wchar_t expected;
    } const cases[] = {
        {0x01, 0x0001}, {0x41, L'A'},   {0x7F, 0x007F}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0x9F, 0x0192},
        {0xB0, 0x2591}, {0xC9, 0x2554}, {0xE1, 0x00DF}, {0xEC, 0x221E}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeOem(std::string(1, char(c.byte))), std::wstring(1, c.expected)) << int(c.byte);
}

// The C library's converters are an independent reference for the two
// single-byte tables (it leaves the five undefined 1252 bytes unmapped).
std::wstring IconvDecodeByte(const char* codeset, unsigned char byte, bool& ok)
{
    // The target comes first and the source second. False in ok can mean that there is no such
    // converter, or, further down, that the byte has no mapping.
    iconv_t cd = iconv_open("WCHAR_T", codeset);
    ok = cd != iconv_t(-1);
    if (!ok)
        return {};
    char in[1] = {char(byte)};
    wchar_t out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != std::size_t(-1);
    iconv_close(cd);
    // iconv counts the space left in bytes. With four-byte characters, 16 - 12 = 4 bytes used make
    // one character.
    return std::wstring(out, (sizeof out - outLeft) / sizeof(wchar_t));
}

TEST(Codepage, TablesAgreeWithTheCLibrary)
{
    int compared = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        bool ok = false;
        const std::wstring ansi = IconvDecodeByte("CP1252", b, ok);
        // A byte without a reference is skipped, not failed; the total below makes sure that only
        // the expected ones were.
        if (ok) {
            EXPECT_EQ(DecodeAnsi(std::string(1, char(b))), ansi) << b;
            ++compared;
        }
        const std::wstring oem = IconvDecodeByte("IBM437", b, ok);
        if (ok) {
            EXPECT_EQ(DecodeOem(std::string(1, char(b))), oem) << b;
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "no CP1252/IBM437 converters in this C library";
    // Each table has 128 bytes from 80 to FF, and 1252 lacks five of them. The sum needs both
    // converters, so having just one of them fails.
    EXPECT_EQ(compared, 123 + 128);
}

TEST(Codepage, LooksLikeBinaryTellsDamagedTextFromNoText)
{
    // Four of these 27 characters are replacements, which must still pass as damaged text.
    std::wstring latin1AsUtf8 = L"Caf\uFFFD au lait, cr\uFFFDme br\uFFFDl\uFFFDe\n";
    // The literal is split because the E after 7F would be read as another hex digit.
    std::wstring program = L"\x7F" L"ELF\x02\x01\x01";
    program.append(40, L'\0');
    std::wstring noise;
    // Every third character is a replacement, 67 of 200, which is too many for text.
    for (int i = 0; i < 200; ++i)
        noise += i % 3 == 0 ? wchar_t(0xFFFD) : wchar_t(L'a' + i % 26);
    const struct
    {
        const char* name;
        std::wstring text;
        bool binary;
    } cases[] = {
        {"empty", L"", false},
        {"song", L"{title: Song}\n[C]Words\tand a tab\r\n", false},
        {"a stray 1A in a line", L"Don\x1At stop thinking about tomorrow\n", false},
        {"Latin-1 read as UTF-8", latin1AsUtf8, false},
        {"a byte-order mark alone", L"\uFEFF", false},
        {"a program", program, true},
        {"undecodable bytes", noise, true},
        {"controls after the reader replaced them", std::wstring(30, L'\uFFFD') + L"ab", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeBinary(c.text), c.binary) << c.name;
}

TEST(Codepage, AnsiRoundTripsEveryByte)
{
    // All 256 values in one string, so NUL and the bytes undefined in 1252 have to survive as
    // well.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    std::string back;
    EXPECT_TRUE(EncodeAnsi(DecodeAnsi(all), back));
    EXPECT_EQ(back, all);
}

} // namespace

namespace {

// File names keep their bytes through the wide text, whatever they are.
TEST(FileNameTest, BytesSurviveAndShowAsWindows1252)
{
    // The second and third rows look the same when shown but have different bytes, so their
    // decoded names must differ. In the mixed row C3 A9 is still read as UTF-8, and only the stray
    // bytes around it are shown through Windows-1252.
    struct
    {
        std::string bytes;
        std::wstring shown;
    } const cases[] = {
        {"plain.cho", L"plain.cho"},
        {"caf\xC3\xA9.cho", L"caf\u00E9.cho"},                     // UTF-8 stays as it is
        {"caf\xE9.cho", L"caf\u00E9.cho"},                         // Latin-1
        {"\x80\x9F-\xC3\xA9-\xFF", L"\u20AC\u0178-\u00E9-\u00FF"}, // mixed, and C1 bytes
        {"\xE2\x82", L"\u00E2\u201A"},                             // a cut-off sequence
        {"\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},                   // an encoded surrogate
        {"", L""},
    };
    for (const auto& c : cases) {
        const std::wstring name = DecodeFileName(c.bytes);
        // The way back must give the exact bytes, or a file with such a name could not be opened
        // again.
        EXPECT_EQ(EncodeFileName(name), c.bytes) << c.bytes;
        EXPECT_EQ(DisplayFileName(name), c.shown) << c.bytes;
    }
    // A well-formed name decodes straight to its real characters, without going through
    // DisplayFileName.
    EXPECT_EQ(DecodeFileName("caf\xC3\xA9"), L"caf\u00E9");
}

} // namespace
