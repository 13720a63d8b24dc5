#pragma once

// How a song file is written down: its encoding, byte-order mark and line
// breaks. The editor reads a file into plain text with "\n" line breaks and
// writes it back in the form it came in, so that a file saved unchanged is
// the same file, byte for byte (UTF-16 stays UTF-16, CR LF stays CR LF).

#include <string>
#include <string_view>

#include "song/SongBytes.h"

struct TSongFileFormat
{
    TSongEncoding encoding = TSongEncoding::Utf8;
    bool mark = false;            // the file starts with a byte-order mark
    std::string lineBreak = "\n"; // the first line break of the file
};

struct TDecodedSongFile
{
    std::wstring text; // line breaks as "\n"
    TSongFileFormat format;
    // False when writing the text back in the format would not give the same
    // bytes: mixed line breaks or bytes the encoding does not allow.
    bool roundTrips = true;
};

// Decodes the bytes as the song reader does (the byte-order mark or the
// shape of the first bytes, else UTF-8 or Windows-1252 as "Song Encoding"
// says), keeping the whole text, NULs included.
TDecodedSongFile DecodeSongFile(std::string_view bytes, bool utf8Fallback);

// The text's bytes in the format. A character Windows-1252 cannot hold
// makes the file UTF-8 with a mark: format is changed then, and true is
// returned in changedEncoding.
std::string EncodeSongFile(std::wstring_view text, TSongFileFormat& format, bool* changedEncoding = nullptr);

// "UTF-8", "UTF-16 LE", ... with " BOM" and the line break ("CRLF", "LF",
// "CR"), for the status bar.
std::wstring DescribeSongFileFormat(const TSongFileFormat& format);
