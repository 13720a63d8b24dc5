/*
 * Encodes wide text as UTF-8 behind whatever the string already holds, in two passes over the same
 * characters: the first adds up the bytes, the second writes them through a raw pointer into the
 * room that one resize made.
 */
#include "export/Utf8Text.h"

#include <cstdint>

#include "platform/Codepage.h"

namespace {

std::uint32_t ScalarValue(wchar_t wc)
{
    const std::uint32_t c = static_cast<std::uint32_t>(wc);
    return IsTextFileCharacter(c) ? c : kReplacementChar;
}

} // namespace

void AppendUtf8CrLf(std::string& out, std::wstring_view text)
{
    // Measure first, so that the bytes are written into place in one go.
    std::size_t bytes = 0;
    for (const wchar_t wc : text) {
        const std::uint32_t c = ScalarValue(wc);
        // These thresholds have to match the branches of the writing loop, or the pointer would
        // run past the new end or leave zero bytes there. A line feed counts 2 because of its
        // added CR, so "a", a line feed and "é" make 1 + 2 + 2 = 5 bytes.
        bytes += c < 0x80 ? (c == '\n' ? 2 : 1) : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    const std::size_t start = out.size();
    out.resize(start + bytes);
    char* p = out.data() + start;
    for (const wchar_t wc : text) {
        const std::uint32_t c = ScalarValue(wc);
        if (c < 0x80) {
            if (c == '\n')
                *p++ = '\r';
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}
