/*
 * Converts between byte encodings and wide strings that hold one whole code point per wchar_t. The
 * public functions are mostly thin wrappers: UTF-8 decoding runs through DecodeUtf8Chars, UTF-16
 * through DecodeUtf16Units and UTF-32 through DecodeUtf32, while the single-byte code pages use
 * tables. Bad input does not stop a conversion; it becomes the replacement character, or "?" in
 * EncodeAnsi, and only DecodeUtf8Strict and EncodeAnsi report it. No state is kept between calls.
 * The last functions work on text already decoded, cleaning it, judging whether it is binary or
 * reading a number from it.
 */
#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cwctype>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Surrogates, D800 to DFFF, are excluded because they are halves of UTF-16 pairs and not
// characters; both the encoders and the UTF-32 decoder rely on this test.
bool IsScalarValue(std::uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

wchar_t ScalarOrReplacement(std::uint32_t c)
{
    return IsScalarValue(c) ? wchar_t(c) : kReplacementChar;
}

// The one UTF-8 decoder. Most text is ASCII, taken sixteen or eight bytes
// at a time while it lasts; each ill-formed sequence ends before the first byte that
// cannot continue it (its maximal subpart), gives one U+FFFD and clears
// wellFormed.
std::size_t DecodeUtf8Chars(std::string_view bytes, wchar_t* out, bool& wellFormed)
{
    // The out buffer needs room for bytes.size() characters. Each character written uses up at
    // least one byte, so o never passes i, and the block stores below stay inside that room as
    // well.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time where the processor offers it.
        static_assert(sizeof(wchar_t) == 4);
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            // The mask collects the top bit of each byte, so any non-ASCII byte in the block
            // leaves it to the slower steps below.
            if (_mm_movemask_epi8(v) != 0)
                break;
            // Interleaving with zero twice widens each byte to 16 and then to 32 bits, so one
            // block of 16 bytes fills four vectors of four characters.
            const __m128i low = _mm_unpacklo_epi8(v, zero);
            const __m128i high = _mm_unpackhi_epi8(v, zero);
            auto* to = reinterpret_cast<__m128i*>(out + o);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
            _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
            i += 16;
            o += 16;
        }
#endif
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            // The same top-bit test for eight bytes in one word; memcpy is used because the input
            // may not be aligned.
            if (word & 0x8080808080808080u)
                break;
            for (std::size_t k = 0; k < 8; ++k)
                out[o + k] = wchar_t(in[i + k]);
            i += 8;
            o += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[o++] = wchar_t(lead);
            ++i;
            continue;
        }
        // A length of 0 marks a byte that cannot start a sequence: a stray continuation byte 80 to
        // BF, C0 or C1, or anything from F5 up. The loop below is then skipped and that single
        // byte is replaced.
        std::size_t length = 0;
        std::uint32_t c = 0;
        unsigned char low = 0x80; // range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        }
        // Counts the lead byte and the continuation bytes accepted so far, which is how far i
        // moves whether or not the sequence is good. At least one byte is used each time, so the
        // loop must end.
        std::size_t used = 1;
        bool ok = length != 0;
        for (; ok && used < length; ++used) {
            if (i + used >= size) {
                ok = false;
                break;
            }
            const unsigned char t = in[i + used];
            // Only the second byte has the narrowed range. For E2 82 41, 82 fits and 41 does not,
            // so used is 2: one U+FFFD is written and 41 is then read as "A".
            if (t < (used == 1 ? low : 0x80) || t > (used == 1 ? high : 0xBF)) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends
            // as 0x20AC.
            c = (c << 6) | (t & 0x3F);
        }
        if (ok) {
            out[o++] = wchar_t(c);
        } else {
            out[o++] = kReplacementChar;
            wellFormed = false;
        }
        i += used;
    }
    return o;
}

// Windows-1252 bytes 80-9F; the rest of the upper half is Latin-1.
constexpr char16_t kAnsi80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Windows-1252, one character per byte.
constexpr std::array<wchar_t, 256> kAnsiTable = [] {
    std::array<wchar_t, 256> table{};
    // Byte 0x80 takes the first entry of kAnsi80, U+20AC, while 0xE9 lies outside that block and
    // keeps its own value, U+00E9.
    for (std::size_t b = 0; b < 256; ++b)
        table[b] = b >= 0x80 && b < 0xA0 ? wchar_t(kAnsi80[b - 0x80]) : wchar_t(b);
    return table;
}();

// Code page 437, bytes 80-FF.
constexpr char16_t kOem80[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf16(std::uint32_t c, bool bigEndian, std::string& out)
{
    const auto unit = [&](std::uint32_t u) {
        const char hi = char((u >> 8) & 0xFF), lo = char(u & 0xFF);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    };
    if (!IsScalarValue(c))
        c = kReplacementChar;
    // Above U+FFFF the 20 bits left after subtracting 0x10000 are split in two. U+1F600 leaves
    // 0xF600, giving D83D and DE00; the high half must be written first in either byte order.
    if (c >= 0x10000) {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    } else {
        unit(c);
    }
}

// Takes the units through a callback, so byte strings of either order and u16string_view share the
// same pairing rules. A surrogate without its partner becomes one replacement character.
template <typename UnitAt> std::wstring DecodeUtf16Units(std::size_t count, UnitAt unitAt)
{
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const std::uint32_t next = unitAt(i + 1);
            // If the next unit is no low surrogate, only the high one is replaced; the next unit
            // is read again on its own pass and so is not lost.
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Joins the two halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
                // U+1F600.
                out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacementChar : wchar_t(u));
    }
    return out;
}

std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[i])); };
    std::wstring out = DecodeUtf16Units(bytes.size() / 2, [&](std::size_t i) {
        return bigEndian ? (byte(2 * i) << 8) | byte(2 * i + 1) : byte(2 * i) | (byte(2 * i + 1) << 8);
    });
    // An odd last byte is half a unit and shows up as one replacement character.
    // DecodeSongEncoding cuts such a byte off before it calls, so it does not appear there.
    if (bytes.size() % 2)
        out.push_back(kReplacementChar);
    return out;
}

std::wstring DecodeUtf32(std::string_view bytes, bool bigEndian)
{
    std::wstring out;
    // One extra place is for the replacement character that stands for an incomplete last unit.
    out.reserve(bytes.size() / 4 + 1);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Bytes are gathered from the most significant down, so little-endian input is read
            // from index 3 back to 0.
            const std::uint32_t b = std::uint8_t(bytes[i + (bigEndian ? k : 3 - k)]);
            c = (c << 8) | b;
        }
        out.push_back(ScalarOrReplacement(c));
    }
    if (bytes.size() % 4)
        out.push_back(kReplacementChar);
    return out;
}

} // namespace

// The caller provides room for bytes.size() characters. The return value is the number written,
// and no terminator is added.
std::size_t DecodeUtf8Into(std::string_view bytes, wchar_t* out)
{
    bool wellFormed = true;
    return DecodeUtf8Chars(bytes, out, wellFormed);
}

std::wstring DecodeUtf8(std::string_view bytes)
{
    std::wstring out;
    DecodeUtf8Strict(bytes, out);
    return out;
}

// Replaces out even when it returns false; it then holds the text with U+FFFD at each bad
// sequence, which is what DecodeUtf8 returns.
bool DecodeUtf8Strict(std::string_view bytes, std::wstring& out)
{
    // One character per byte is the upper bound, so the string is sized for that first and then
    // cut to the count really written.
    out.resize(bytes.size());
    bool wellFormed = true;
    out.resize(DecodeUtf8Chars(bytes, out.data(), wellFormed));
    return wellFormed;
}

void AppendUtf8(std::string& out, std::wstring_view text)
{
    const auto scalar = [](wchar_t wc) {
        const std::uint32_t c = std::uint32_t(wc);
        return IsScalarValue(c) ? c : kReplacementChar;
    };
    // ASCII, which most text is, is copied as it is; the rest is measured
    // first, so that its bytes are written in place after one resize rather
    // than appended one at a time.
    std::size_t at = out.size();
    // Enough if the text is all ASCII, in which case the function returns without a second resize.
    out.resize(at + text.size());
    std::size_t ascii = 0;
    for (char* p = out.data() + at; ascii < text.size() && std::uint32_t(text[ascii]) < 0x80; ++ascii)
        p[ascii] = char(text[ascii]);
    if (ascii == text.size())
        return;
    text.remove_prefix(ascii);
    at += ascii;
    std::size_t length = 0;
    for (const wchar_t wc : text) {
        // Measuring and writing must both go through scalar(): a surrogate counts as the three
        // bytes of U+FFFD, and any difference would make the writes miss the measured length.
        const std::uint32_t c = scalar(wc);
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    // For "a" followed by U+20AC, at has moved past the "a" and length is 3, so the string ends
    // four bytes after its old end. The resize may move the storage, hence the new pointer below.
    out.resize(at + length);
    char* p = out.data() + at;
    for (const wchar_t wc : text) {
        const std::uint32_t c = scalar(wc);
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
}

std::string EncodeUtf8(std::wstring_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Writes exactly bytes.size() characters, for which the caller provides the room.
void DecodeAnsiInto(std::string_view bytes, wchar_t* out)
{
    for (const char b : bytes)
        *out++ = kAnsiTable[std::uint8_t(b)];
}

std::wstring DecodeAnsi(std::string_view bytes)
{
    std::wstring out(bytes.size(), L'\0');
    DecodeAnsiInto(bytes, out.data());
    return out;
}

// Replaces out and writes one byte per character. False means that at least one character had no
// byte and became "?".
bool EncodeAnsi(std::wstring_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    bool complete = true;
    for (const wchar_t wc : text) {
        const std::uint32_t c = std::uint32_t(wc);
        // 80 to 9F are left out because those bytes stand for other characters: U+0080 must not be
        // written as byte 0x80, which reads back as U+20AC. They go through the table search
        // instead.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(char(c));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kAnsi80[i] == c) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            // The position in the table is the offset from 0x80, the reverse of what kAnsiTable
            // does: U+20AC is found at 0 and written as 0x80.
            out.push_back(char(0x80 + found));
        } else {
            out.push_back('?');
            complete = false;
        }
    }
    return complete;
}

std::wstring DecodeOem(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const std::uint8_t b = std::uint8_t(ch);
        // The lower half is taken as ASCII, control characters included; 0x80 reads the first
        // table entry, U+00C7.
        out.push_back(b < 0x80 ? wchar_t(b) : wchar_t(kOem80[b - 0x80]));
    }
    return out;
}

std::wstring DecodeUtf16LE(std::string_view bytes)
{
    return DecodeUtf16(bytes, false);
}

std::wstring DecodeUtf16BE(std::string_view bytes)
{
    return DecodeUtf16(bytes, true);
}

std::string EncodeUtf16LE(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const wchar_t c : text)
        AppendUtf16(std::uint32_t(c), false, out);
    return out;
}

std::string EncodeUtf16BE(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const wchar_t c : text)
        AppendUtf16(std::uint32_t(c), true, out);
    return out;
}

// The result can be longer than the text, since a character above U+FFFF takes two units.
// Surrogates in the text become U+FFFD, so FromUtf16 cannot bring them back.
std::u16string ToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t wc : text) {
        std::uint32_t c = std::uint32_t(wc);
        if (!IsScalarValue(c))
            c = kReplacementChar;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::wstring FromUtf16(std::u16string_view units)
{
    return DecodeUtf16Units(units.size(), [&](std::size_t i) { return std::uint32_t(units[i]); });
}

std::wstring DecodeUtf32LE(std::string_view bytes)
{
    return DecodeUtf32(bytes, false);
}

std::wstring DecodeUtf32BE(std::string_view bytes)
{
    return DecodeUtf32(bytes, true);
}

// Works in place, one character for one, so the length and all positions in the text stay the
// same.
void ReplaceNonTextCharacters(std::wstring& text)
{
    for (wchar_t& c : text)
        if (!IsTextFileCharacter(std::uint32_t(c)))
            c = kReplacementChar;
}

bool LooksLikeBinary(std::wstring_view text)
{
    constexpr std::size_t kSample = 8192;
    // A leading byte-order mark is dropped so that it counts neither as a character nor toward the
    // sample.
    if (!text.empty() && text.front() == L'\uFEFF')
        text.remove_prefix(1);
    text = text.substr(0, std::min(text.size(), kSample));
    std::size_t controls = 0;
    std::size_t unreadable = 0;
    for (const wchar_t c : text) {
        if (c == 0 || IsStrayControl(std::uint32_t(c)))
            ++controls;
        else if (c == kReplacementChar)
            ++unreadable;
    }
    // Binary means more than 5% controls, or more than 25% controls and replacement characters
    // together. Of 100 characters, 5 controls pass and 6 do not. Multiplying avoids dividing by
    // the size, and empty text is not binary.
    return controls * 20 > text.size() || (controls + unreadable) * 4 > text.size();
}

double LeadingDecimal(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    std::string ascii;
    // Copying stops at the first NUL or non-ASCII character, and after 64 characters, so a long
    // text is not copied just to read the number at its start.
    for (; i < text.size() && text[i] > 0 && text[i] < 0x80 && ascii.size() < 64; ++i)
        ascii += static_cast<char>(text[i]);
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    bool negative = false;
    // from_chars accepts no leading "+", so the sign is taken off here and applied at the end.
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double value = 0;
    // Whatever follows the number is ignored: " +12.5abc" gives 12.5. Text without a number, or a
    // value out of range for a double, gives 0. Unlike strtod, from_chars does not depend on the
    // locale, so the decimal point is a dot everywhere.
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    return negative ? -value : value;
}
