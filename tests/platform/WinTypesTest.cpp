/*
 * Checks the byte forms of Windows structures against hand-written little-endian records, so that
 * the layout does not depend on how the compiler arranges the structs. Fonts, window placements
 * and colours are turned into bytes and read back, with lengths and face names tried at their
 * limits. A last test pins the version texts.
 */
#include "platform/WinTypes.h"
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WinTypes, LogFontBytesFollowTheWindowsLayout)
{
    LOGFONTW font;
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfCharSet = 0xEE;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = 0x22;
    // The literal is split because the hex escape would otherwise take the following a as one more
    // digit.
    SetFaceName(font, L"Ar\x00EF"
                      L"al");

    std::vector<std::uint8_t> expected = {
        0xF0, 0xFF, 0xFF, 0xFF, // lfHeight -16
        0,    0,    0,    0,    // lfWidth
        0,    0,    0,    0,    // lfEscapement
        0,    0,    0,    0,    // lfOrientation
        0xBC, 0x02, 0,    0,    // lfWeight 700
        1,    0,    0,    0xEE, // italic, underline, strike-out, charset
        0,    0,    4,    0x22, // precisions, quality, pitch and family
        'A',  0,    'r',  0,    0xEF, 0, 'a', 0, 'l', 0,
    };
    // The list holds 28 bytes of numbers and 10 of name; zeros fill the 32 name units, and 28 + 64
    // = 92.
    expected.resize(92, 0);
    const auto bytes = LogFontToBytes(font);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);

    LOGFONTW back;
    ASSERT_TRUE(LogFontFromBytes(bytes, back));
    EXPECT_TRUE(back == font);
    EXPECT_EQ(FaceName(back), L"Ar\x00EF"
                              L"al");
}

TEST(WinTypes, LogFontFromBytesReadsAtMost92)
{
    LOGFONTW font;
    font.lfHeight = 99;
    // One byte over the limit: the record is refused and the target keeps its 99.
    const std::vector<std::uint8_t> tooLong(93, 1);
    EXPECT_FALSE(LogFontFromBytes(tooLong, font));
    EXPECT_EQ(font.lfHeight, 99);

    // A short record is accepted and the missing bytes count as zero, so the lone 7 is the low
    // byte of lfWidth.
    const std::vector<std::uint8_t> shortRecord = {120, 0, 0, 0, 7};
    ASSERT_TRUE(LogFontFromBytes(shortRecord, font));
    EXPECT_EQ(font.lfHeight, 120);
    EXPECT_EQ(font.lfWidth, 7);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(FaceName(font), L"");
}

TEST(WinTypes, FaceNameStaysWithin32Units)
{
    LOGFONTW font;
    SetFaceName(font, std::wstring(40, L'x'));
    // 31 units are kept because the last of the 32 is the terminator.
    EXPECT_EQ(FaceName(font), std::wstring(31, L'x'));
    EXPECT_EQ(font.lfFaceName[31], u'\0');

    // A pair that would not fit whole is left out rather than cut in half.
    SetFaceName(font, std::wstring(30, L'a') + L"\x1F600");
    // 30 units and a pair would make 32, leaving no room for the terminator.
    EXPECT_EQ(FaceName(font), std::wstring(30, L'a'));

    // A stored name that fills all 32 units without a terminator is read safely.
    for (char16_t& unit : font.lfFaceName)
        unit = u'z';
    EXPECT_EQ(FaceName(font), std::wstring(32, L'z'));
}

TEST(WinTypes, WindowPlacementBytes)
{
    WINDOWPLACEMENT wp;
    wp.flags = 2;
    wp.showCmd = 3;
    wp.ptMinPosition = {-1, -2};
    wp.ptMaxPosition = {5, 6};
    wp.rcNormalPosition = {10, 20, 810, 0x10203};
    // Eleven 4-byte fields, led by the record's own length of 44; 810 is stored as 2A 03 00 00.
    const std::vector<std::uint8_t> expected = {
        44, 0, 0, 0, 2, 0, 0,  0, 3, 0, 0,  0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 5, 0,
        0,  0, 6, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0,    0,    0x2A, 0x03, 0,    0,    3,    2,    1, 0,
    };
    const auto bytes = WindowPlacementToBytes(wp);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);

    WINDOWPLACEMENT back;
    ASSERT_TRUE(WindowPlacementFromBytes(bytes, back));
    EXPECT_EQ(back.rcNormalPosition.bottom, 0x10203);
    EXPECT_EQ(back.ptMinPosition.y, -2);
    // Unlike a font record, a placement that is one byte short is refused.
    EXPECT_FALSE(WindowPlacementFromBytes(std::span(bytes.data(), 43), back));
}

TEST(WinTypes, ColorRef)
{
    const COLORREF c = RGB(0x11, 0x22, 0x33);
    // Red sits in the lowest byte, so it comes first in the stored bytes.
    EXPECT_EQ(c, 0x00332211u);
    EXPECT_EQ(GetRValue(c), 0x11);
    EXPECT_EQ(GetGValue(c), 0x22);
    EXPECT_EQ(GetBValue(c), 0x33);
    const auto bytes = DwordToBytes(c);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0}));
    EXPECT_EQ(DwordFromBytes(bytes.data()), c);
}

TEST(Version, Texts)
{
    EXPECT_EQ(VersionText(), L"1.0.0.0");
    EXPECT_EQ(ShortVersionText(), L"1.0");
}

} // namespace
