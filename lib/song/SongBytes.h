#pragma once

// The bytes of a song file as the reader reads them, before decoding. Used
// only inside the song reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TSongEncoding
{
    Utf8,
    Ansi, // Windows-1252
    Utf16LE,
    Utf16BE,
    Utf32LE,
    Utf32BE
};

struct TSongBytes
{
    // The whole file, followed by at least 8 writable bytes of zeros. The
    // buffer belongs to the reading thread and stays valid until its next read.
    char* data = nullptr;
    std::size_t size = 0;
    TSongEncoding encoding = TSongEncoding::Utf8;
    // Bytes of the byte-order mark the file starts with, 0 when none.
    std::size_t markSize = 0;
};

// Recognises the encoding of a file's first bytes. `data` must hold at least
// four readable bytes (zeros past the end of the file).
void RecogniseSongEncoding(TSongBytes& bytes, bool utf8Fallback);

// Turns every control character other than tab and the line breaks into
// U+FFFD; returns how many there were.
std::size_t ReplaceStrayControls(wchar_t* text, std::size_t length);

// Gives back, when it ends, a read buffer that grew for a large file.
class TSongReadScope
{
public:
    TSongReadScope() = default;
    ~TSongReadScope();
    TSongReadScope(const TSongReadScope&) = delete;
    TSongReadScope& operator=(const TSongReadScope&) = delete;
};
