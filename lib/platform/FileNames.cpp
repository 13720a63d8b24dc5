/*
 * Turns the bytes of Linux file names into wide strings and back without losing a byte, and turns
 * errno values into text. Decoding first tries the whole name as strict UTF-8 and walks it
 * sequence by sequence only when that fails; encoding looks for the escape characters and puts
 * each one back as its single byte. The display form replaces those escapes, so it is for showing
 * only and no longer leads back to the file.
 */
#include "platform/FileNames.h"

#include <cstring>
#include <type_traits>

#include "platform/Codepage.h"

namespace {

constexpr wchar_t kFileNameByteBase = 0xDC00;

bool IsEscapedFileNameByte(wchar_t c)
{
    // Only bytes from 80 up are ever escaped, because an ASCII byte is a valid sequence by itself.
    return c >= kFileNameByteBase + 0x80 && c <= kFileNameByteBase + 0xFF;
}

// Length of the well-formed UTF-8 sequence at the start of bytes, 0 when
// there is none.
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Read without a check, so bytes must not be empty; the loop in DecodeFileName sees to that.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Only the second byte has a narrowed range: E0 80 80 fails here because 80 is below A0. A
    // sequence cut off by the end of the name fails too.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::wstring DecodeFileName(std::string_view bytes)
{
    std::wstring name;
    if (DecodeUtf8Strict(bytes, name))
        return name;
    // The failed strict attempt left its lenient decoding here, with U+FFFD where the original
    // bytes are needed.
    name.clear();
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) {
            // In "caf\xE9.cho" E9 asks for three bytes, but '.' cannot continue it, so E9 alone
            // becomes U+DCE9 and the walk resumes at '.'.
            name += static_cast<wchar_t>(kFileNameByteBase + static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
        } else {
            name += DecodeUtf8(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return name;
}

std::string EncodeFileName(std::wstring_view name)
{
    std::string bytes;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!IsEscapedFileNameByte(name[i]))
            continue;
        bytes += EncodeUtf8(name.substr(start, i - start));
        bytes += static_cast<char>(name[i] - kFileNameByteBase);
        start = i + 1;
    }
    // Still 0 only when no escape was found, since even one at index 0 moves start to 1.
    if (start == 0)
        return EncodeUtf8(name);
    bytes += EncodeUtf8(name.substr(start));
    return bytes;
}

std::wstring DisplayFileName(std::wstring_view name)
{
    std::wstring shown(name);
    for (wchar_t& c : shown)
        if (IsEscapedFileNameByte(c))
            c = DecodeAnsi(std::string(1, static_cast<char>(c - kFileNameByteBase)))[0];
    return shown;
}

std::string ErrorText(int error)
{
    char buffer[256] = {};
    // The GNU form may return a static text instead of filling the buffer.
    const auto result = ::strerror_r(error, buffer, sizeof buffer);
    if constexpr (std::is_same_v<decltype(result), char* const>)
        return result ? std::string(result) : "error " + std::to_string(error);
    else
        return result == 0 ? std::string(buffer) : "error " + std::to_string(error);
}
