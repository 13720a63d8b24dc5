/*
 * Turns the bytes of a song file into text whose only line break is "\n", and turns such text back
 * into bytes. Decoding records the encoding, byte-order mark and line break in a TSongFileFormat,
 * and encoding reads them from there, so the two calls are tied together by that struct. Decoding
 * ends by encoding its own result again, to learn whether the file can be reproduced byte for
 * byte.
 */
#include "editor/SongFileFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Codepage.h"

namespace {

std::wstring DecodeUtf32(std::string_view units, bool littleEndian)
{
    return littleEndian ? DecodeUtf32LE(units) : DecodeUtf32BE(units);
}

// Writes each wchar_t as one four-byte unit: L'A' (0x41) becomes 41 00 00 00 in little-endian
// order and 00 00 00 41 in big-endian order.
std::string EncodeUtf32(std::wstring_view text, bool littleEndian)
{
    std::string out;
    out.reserve(text.size() * 4);
    for (const wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        const char b[4] = {char(u >> 24), char((u >> 16) & 0xFF), char((u >> 8) & 0xFF), char(u & 0xFF)};
        if (littleEndian)
            out.append({b[3], b[2], b[1], b[0]});
        else
            out.append(b, 4);
    }
    return out;
}

std::string_view MarkOf(TSongEncoding encoding)
{
    switch (encoding) {
    case TSongEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TSongEncoding::Utf16LE:
        return "\xFF\xFE";
    case TSongEncoding::Utf16BE:
        return "\xFE\xFF";
    case TSongEncoding::Utf32LE:
        // The length is given because the mark contains zero bytes; a view made from the bare
        // literal would end at the first of them.
        return std::string_view("\xFF\xFE\0\0", 4);
    case TSongEncoding::Utf32BE:
        return std::string_view("\0\0\xFE\xFF", 4);
    case TSongEncoding::Ansi:
        break;
    }
    return {};
}

} // namespace

TDecodedSongFile DecodeSongFile(std::string_view bytes, bool utf8Fallback)
{
    TDecodedSongFile decoded;
    // The recogniser reads four bytes whatever the file's size.
    std::vector<char> padded(bytes.size() + 8, 0);
    std::memcpy(padded.data(), bytes.data(), bytes.size());
    TSongBytes recognised;
    recognised.data = padded.data();
    // The size stays that of the file, so the padding is not counted as content.
    recognised.size = bytes.size();
    RecogniseSongEncoding(recognised, utf8Fallback);

    TSongFileFormat& format = decoded.format;
    format.encoding = recognised.encoding;
    // A 32-bit file that starts FE FF 00 00 has a mark the writer spells
    // otherwise; keeping its bytes exactly is left to the round-trip check.
    format.mark = recognised.markSize != 0;
    // substr throws when its start lies past the end, so the mark's size is capped at the file's.
    std::string_view body = bytes.substr(std::min(recognised.markSize, bytes.size()));

    std::wstring raw;
    switch (format.encoding) {
    case TSongEncoding::Utf8:
        raw = DecodeUtf8(body);
        break;
    case TSongEncoding::Ansi:
        raw = DecodeAnsi(body);
        break;
    case TSongEncoding::Utf16LE:
        raw = DecodeUtf16LE(body);
        break;
    case TSongEncoding::Utf16BE:
        raw = DecodeUtf16BE(body);
        break;
    case TSongEncoding::Utf32LE:
        raw = DecodeUtf32(body, true);
        break;
    case TSongEncoding::Utf32BE:
        raw = DecodeUtf32(body, false);
        break;
    }

    // The first line break names the file's; every break becomes "\n".
    bool firstBreak = true;
    decoded.text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const wchar_t c = raw[i];
        if (c != L'\r' && c != L'\n') {
            decoded.text.push_back(c);
            continue;
        }
        // A "\r\n" pair counts as one break. With "a\r\nb\rc" the text becomes "a\nb\nc" and
        // lineBreak "\r\n"; writing that gives "a\r\nb\r\nc", so a file with mixed breaks does not
        // round-trip.
        const bool crlf = c == L'\r' && i + 1 < raw.size() && raw[i + 1] == L'\n';
        if (firstBreak) {
            format.lineBreak = crlf ? "\r\n" : c == L'\r' ? "\r" : "\n";
            firstBreak = false;
        }
        if (crlf)
            ++i;
        decoded.text.push_back(L'\n');
    }

    // Encoding may switch the format to UTF-8, so it works on a copy and the result keeps the
    // format the file was read with.
    TSongFileFormat again = format;
    bool changed = false;
    decoded.roundTrips = EncodeSongFile(decoded.text, again, &changed) == bytes && !changed;
    return decoded;
}

// The format is both input and output: after the call it describes the bytes returned, which may
// differ from what was asked for. A caller that keeps it goes on writing in the new encoding.
std::string EncodeSongFile(std::wstring_view text, TSongFileFormat& format, bool* changedEncoding)
{
    if (changedEncoding)
        *changedEncoding = false;
    std::wstring withBreaks;
    withBreaks.reserve(text.size() + text.size() / 16);
    const std::wstring lineBreak(format.lineBreak.begin(), format.lineBreak.end());
    for (const wchar_t c : text) {
        // Only "\n" is replaced; a "\r" in the text would pass through as it is, but
        // DecodeSongFile leaves none.
        if (c == L'\n')
            withBreaks += lineBreak;
        else
            withBreaks.push_back(c);
    }

    std::string body;
    switch (format.encoding) {
    case TSongEncoding::Utf8:
        body = EncodeUtf8(withBreaks);
        break;
    case TSongEncoding::Ansi:
        if (!EncodeAnsi(withBreaks, body)) {
            // Nothing of what was typed may turn into "?".
            format.encoding = TSongEncoding::Utf8;
            format.mark = true;
            body = EncodeUtf8(withBreaks);
            if (changedEncoding)
                *changedEncoding = true;
        }
        break;
    case TSongEncoding::Utf16LE:
        body = EncodeUtf16LE(withBreaks);
        break;
    case TSongEncoding::Utf16BE:
        body = EncodeUtf16BE(withBreaks);
        break;
    case TSongEncoding::Utf32LE:
        body = EncodeUtf32(withBreaks, true);
        break;
    case TSongEncoding::Utf32BE:
        body = EncodeUtf32(withBreaks, false);
        break;
    }
    if (!format.mark)
        return body;
    // The mark is chosen after the switch above, so it matches the encoding really used, also when
    // ANSI gave way to UTF-8.
    return std::string(MarkOf(format.encoding)) + body;
}

// Builds a short label such as "UTF-8 BOM, CRLF". A line break that is neither "\r\n" nor "\r" is
// shown as LF.
std::wstring DescribeSongFileFormat(const TSongFileFormat& format)
{
    std::wstring text;
    switch (format.encoding) {
    case TSongEncoding::Utf8:
        text = L"UTF-8";
        break;
    case TSongEncoding::Ansi:
        text = L"Windows-1252";
        break;
    case TSongEncoding::Utf16LE:
        text = L"UTF-16 LE";
        break;
    case TSongEncoding::Utf16BE:
        text = L"UTF-16 BE";
        break;
    case TSongEncoding::Utf32LE:
        text = L"UTF-32 LE";
        break;
    case TSongEncoding::Utf32BE:
        text = L"UTF-32 BE";
        break;
    }
    if (format.mark)
        text += L" BOM";
    text += format.lineBreak == "\r\n" ? L", CRLF" : format.lineBreak == "\r" ? L", CR" : L", LF";
    return text;
}
