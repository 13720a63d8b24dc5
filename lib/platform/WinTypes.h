#pragma once

// Binary records that the settings keep in the exact Windows byte layout, so
// a settings script written on Windows reads here and the other way round.
// The structs use fixed-width members with no padding; their stored form is
// little-endian and is produced and read only through the functions below,
// never by copying the struct's memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using COLORREF = std::uint32_t; // 0x00BBGGRR

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c)
{
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t GetGValue(COLORREF c)
{
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(COLORREF c)
{
    return std::uint8_t((c >> 16) & 0xFF);
}

inline constexpr int LF_FACESIZE = 32;
inline constexpr std::int32_t FW_NORMAL = 400;
inline constexpr std::int32_t FW_BOLD = 700;
inline constexpr std::uint8_t ANTIALIASED_QUALITY = 4;

struct LOGFONTW
{
    std::int32_t lfHeight = 0; // tenths of a point in the settings
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {}; // UTF-16 code units, NUL-terminated
};
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW must keep the Windows layout");
inline constexpr std::size_t kLogFontBytes = 92;

struct POINT
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct WINDOWPLACEMENT
{
    std::uint32_t length = 44;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT must keep the Windows layout");
inline constexpr std::size_t kWindowPlacementBytes = 44;

bool operator==(const LOGFONTW& a, const LOGFONTW& b);

std::array<std::uint8_t, kLogFontBytes> LogFontToBytes(const LOGFONTW& font);
// Like reading the record into a zeroed LOGFONTW with a 92-byte limit: fewer
// bytes fill the front and leave the rest zero; more than 92 bytes fail and
// leave the font untouched.
bool LogFontFromBytes(std::span<const std::uint8_t> bytes, LOGFONTW& font);

// The face name up to its terminator (at most 32 units), surrogates joined.
std::wstring FaceName(const LOGFONTW& font);
// Stores at most 31 UTF-16 units and a terminator (a pair is never cut in half).
void SetFaceName(LOGFONTW& font, std::wstring_view face);

std::array<std::uint8_t, kWindowPlacementBytes> WindowPlacementToBytes(const WINDOWPLACEMENT& wp);
// Needs exactly 44 bytes.
bool WindowPlacementFromBytes(std::span<const std::uint8_t> bytes, WINDOWPLACEMENT& wp);

// Little-endian 32-bit numbers as stored in REG_DWORD and REG_BINARY data.
std::array<std::uint8_t, 4> DwordToBytes(std::uint32_t value);
std::uint32_t DwordFromBytes(const std::uint8_t* fourBytes);
