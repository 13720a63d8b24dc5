#pragma once

// Reading the source of an import the way song files are read: the same
// recognition of byte-order marks and 16-bit patterns, the same fallback to
// "Song Encoding", and the same answer to "does it have a title of its own".

#include <string>
#include <string_view>

// Decodes the bytes of a song file by its byte-order mark, its 16-bit
// pattern, or else "Song Encoding" (exactly "UTF-8", or the ANSI code page).
// The mark is kept as U+FEFF; nothing else is changed.
std::wstring DecodeSongEncoding(std::string_view bytes, std::wstring_view songEncoding);

// Decodes the bytes of a song file as the song reader holds them. The text ends at its first NUL (unless
// it starts with one), and a text that does not end with a line break gets
// CR LF. A leading byte-order mark is kept as U+FEFF. Empty for no bytes.
std::wstring DecodeSongBytes(std::string_view bytes, std::wstring_view songEncoding);

// True when reading the text as a song would gather a non-empty title: the
// last {title}, {t} or {meta: title} directive that the song reader would
// act on has a value.
bool SongTextHasTitle(std::wstring_view text);
