/*
 * Turns font and window placement records and 32-bit numbers into little-endian bytes and back.
 * Records pass field by field through TByteWriter and TByteReader, which merely advance a pointer,
 * so the order of the calls is the stored layout and each pair of functions must keep the same
 * order. The face name helpers convert between wide text and the fixed UTF-16 array inside the
 * font record.
 */
#include "platform/WinTypes.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <cstring>

namespace {

// Does not know where its buffer ends: the caller must supply room for every field it writes.
class TByteWriter
{
public:
    explicit TByteWriter(std::uint8_t* out) : mOut(out) {}
    void U8(std::uint8_t v) { *mOut++ = v; }
    void U16(std::uint16_t v)
    {
        U8(std::uint8_t(v & 0xFF));
        U8(std::uint8_t(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(std::uint16_t(v & 0xFFFF));
        U16(std::uint16_t(v >> 16));
    }
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }

private:
    std::uint8_t* mOut;
};

// Has no end check either, so callers settle the size before the first read.
class TByteReader
{
public:
    explicit TByteReader(const std::uint8_t* in) : mIn(in) {}
    std::uint8_t U8() { return *mIn++; }
    std::uint16_t U16()
    {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the two sides of | are evaluated. Bytes 34 12 give 0x1234.
        const std::uint16_t lo = U8();
        return std::uint16_t(lo | (std::uint16_t(U8()) << 8));
    }
    std::uint32_t U32()
    {
        const std::uint32_t lo = U16();
        return lo | (std::uint32_t(U16()) << 16);
    }
    std::int32_t I32() { return std::int32_t(U32()); }

private:
    const std::uint8_t* mIn;
};

} // namespace

bool operator==(const LOGFONTW& a, const LOGFONTW& b)
{
    // Compares the whole name array, including units after the terminator, so leftovers there
    // would make two like-named fonts differ.
    return LogFontToBytes(a) == LogFontToBytes(b);
}

std::array<std::uint8_t, kLogFontBytes> LogFontToBytes(const LOGFONTW& font)
{
    // Five 4-byte numbers, eight single bytes and 32 name units of two bytes make 20 + 8 + 64 =
    // 92.
    std::array<std::uint8_t, kLogFontBytes> bytes{};
    TByteWriter w(bytes.data());
    w.I32(font.lfHeight);
    w.I32(font.lfWidth);
    w.I32(font.lfEscapement);
    w.I32(font.lfOrientation);
    w.I32(font.lfWeight);
    w.U8(font.lfItalic);
    w.U8(font.lfUnderline);
    w.U8(font.lfStrikeOut);
    w.U8(font.lfCharSet);
    w.U8(font.lfOutPrecision);
    w.U8(font.lfClipPrecision);
    w.U8(font.lfQuality);
    w.U8(font.lfPitchAndFamily);
    for (const char16_t unit : font.lfFaceName)
        w.U16(unit);
    return bytes;
}

bool LogFontFromBytes(std::span<const std::uint8_t> bytes, LOGFONTW& font)
{
    if (bytes.size() > kLogFontBytes)
        return false;
    // The zeroed copy lets the reader run its full course on short input: 28 bytes fill the number
    // fields and leave the name empty.
    std::array<std::uint8_t, kLogFontBytes> padded{};
    std::copy(bytes.begin(), bytes.end(), padded.begin());
    TByteReader r(padded.data());
    LOGFONTW f;
    f.lfHeight = r.I32();
    f.lfWidth = r.I32();
    f.lfEscapement = r.I32();
    f.lfOrientation = r.I32();
    f.lfWeight = r.I32();
    f.lfItalic = r.U8();
    f.lfUnderline = r.U8();
    f.lfStrikeOut = r.U8();
    f.lfCharSet = r.U8();
    f.lfOutPrecision = r.U8();
    f.lfClipPrecision = r.U8();
    f.lfQuality = r.U8();
    f.lfPitchAndFamily = r.U8();
    for (char16_t& unit : f.lfFaceName)
        unit = char16_t(r.U16());
    font = f;
    return true;
}

std::wstring FaceName(const LOGFONTW& font)
{
    std::size_t length = 0;
    // The limit matters because a name read from stored bytes may fill all 32 units without a
    // terminator.
    while (length < std::size_t(LF_FACESIZE) && font.lfFaceName[length] != 0)
        ++length;
    return FromUtf16(std::u16string_view(font.lfFaceName, length));
}

void SetFaceName(LOGFONTW& font, std::wstring_view face)
{
    std::u16string units = ToUtf16(face);
    // Keeps the last slot for the terminator: 40 units are cut to 31, or to 30 when the 31st is
    // the first half of a pair.
    std::size_t length = std::min<std::size_t>(units.size(), LF_FACESIZE - 1);
    // Never keep the first half of a pair without its second.
    if (length > 0 && length < units.size() && units[length - 1] >= 0xD800 && units[length - 1] <= 0xDBFF)
        --length;
    // Clearing the whole array supplies the terminator and removes the tail of a longer earlier
    // name, which would otherwise be stored and compared.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(units.begin(), length, font.lfFaceName);
}

std::array<std::uint8_t, kWindowPlacementBytes> WindowPlacementToBytes(const WINDOWPLACEMENT& wp)
{
    std::array<std::uint8_t, kWindowPlacementBytes> bytes{};
    TByteWriter w(bytes.data());
    w.U32(wp.length);
    w.U32(wp.flags);
    w.U32(wp.showCmd);
    w.I32(wp.ptMinPosition.x);
    w.I32(wp.ptMinPosition.y);
    w.I32(wp.ptMaxPosition.x);
    w.I32(wp.ptMaxPosition.y);
    w.I32(wp.rcNormalPosition.left);
    w.I32(wp.rcNormalPosition.top);
    w.I32(wp.rcNormalPosition.right);
    w.I32(wp.rcNormalPosition.bottom);
    return bytes;
}

bool WindowPlacementFromBytes(std::span<const std::uint8_t> bytes, WINDOWPLACEMENT& wp)
{
    // Checked before anything is assigned, so a wrong size leaves the record as it was. The stored
    // length field is taken over unchecked.
    if (bytes.size() != kWindowPlacementBytes)
        return false;
    TByteReader r(bytes.data());
    wp.length = r.U32();
    wp.flags = r.U32();
    wp.showCmd = r.U32();
    wp.ptMinPosition.x = r.I32();
    wp.ptMinPosition.y = r.I32();
    wp.ptMaxPosition.x = r.I32();
    wp.ptMaxPosition.y = r.I32();
    wp.rcNormalPosition.left = r.I32();
    wp.rcNormalPosition.top = r.I32();
    wp.rcNormalPosition.right = r.I32();
    wp.rcNormalPosition.bottom = r.I32();
    return true;
}

std::array<std::uint8_t, 4> DwordToBytes(std::uint32_t value)
{
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    return {std::uint8_t(value & 0xFF), std::uint8_t((value >> 8) & 0xFF), std::uint8_t((value >> 16) & 0xFF),
            std::uint8_t(value >> 24)};
}

std::uint32_t DwordFromBytes(const std::uint8_t* fourBytes)
{
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return std::uint32_t(fourBytes[0]) | (std::uint32_t(fourBytes[1]) << 8) |
           (std::uint32_t(fourBytes[2]) << 16) | (std::uint32_t(fourBytes[3]) << 24);
}
