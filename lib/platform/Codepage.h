#pragma once

// Text encodings the programs read and write: UTF-8, UTF-16, UTF-32, the
// "ANSI" code page (Windows-1252) and the "OEM" code page (437).
//
// Decoding never fails: bytes that do not form a character become U+FFFD.
// For UTF-8 each maximal ill-formed subsequence (the longest prefix of a
// valid sequence, or else a single byte) becomes one U+FFFD, which is the
// practice Unicode recommends and what current Windows does; so «E2 82 41»
// gives U+FFFD 'A' and «ED A0 80» (an encoded surrogate) gives three U+FFFD.
//
// Encoding a std::wstring: a wchar_t that is no Unicode scalar value (a
// surrogate or above U+10FFFF) is written as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr wchar_t kReplacementChar = 0xFFFD;

// Control characters (C0, DEL and C1) other than tab and the line breaks.
// Song text never carries them: a stray byte such as 1A, left where a
// character was lost, would otherwise reach every export.
constexpr bool IsStrayControl(std::uint32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0);
}

// The characters a text file of the programs may hold: tab, the line breaks
// and every Unicode scalar value that is neither a control character nor a
// noncharacter (U+FDD0 to U+FDEF, and the last two of every plane). XML and
// HTML accept all of them, so a page made of them is well-formed whatever
// the songs held.
constexpr bool IsTextFileCharacter(std::uint32_t c)
{
    if (c < 0xA0)
        return !IsStrayControl(c);
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    return (c & 0xFFFE) != 0xFFFE && c <= 0x10FFFF;
}

// Replaces every character that IsTextFileCharacter refuses with U+FFFD.
void ReplaceNonTextCharacters(std::wstring& text);

// Whether decoded file content is not text at all (a picture, a program, an
// archive) rather than text with a few damaged characters. Judged on its
// first 8192 characters: a NUL or control character in more than one in
// twenty, or these together with U+FFFD (bytes the decoding could not read)
// in more than one in four. A lead sheet with a stray control byte, or a
// Latin-1 file read as UTF-8, stays text. Works on text before and after
// ReplaceStrayControls, which turns the controls into U+FFFD.
bool LooksLikeBinary(std::wstring_view text);

std::wstring DecodeUtf8(std::string_view bytes);
// The same into out, which has room for bytes.size() characters; returns how
// many were written. For readers that decode into a buffer of their own.
std::size_t DecodeUtf8Into(std::string_view bytes, wchar_t* out);
// False when the bytes are not well-formed UTF-8; out then holds the lenient decoding.
bool DecodeUtf8Strict(std::string_view bytes, std::wstring& out);
std::string EncodeUtf8(std::wstring_view text);
// The same appended to out.
void AppendUtf8(std::string& out, std::wstring_view text);

// Windows-1252. The five bytes the code page leaves undefined (81 8D 8F 90 9D)
// decode to the C1 controls of the same number, as Windows does, and encode back.
std::wstring DecodeAnsi(std::string_view bytes);
// The same into out, one character per byte.
void DecodeAnsiInto(std::string_view bytes, wchar_t* out);
// False when a character has no byte in the code page; that character is written as '?'.
bool EncodeAnsi(std::wstring_view text, std::string& out);

// Code page 437; bytes 00-7F are ASCII (control codes stay controls).
std::wstring DecodeOem(std::string_view bytes);

// UTF-16: surrogate pairs are joined; a lone surrogate, and an odd last byte,
// become U+FFFD. Encoding splits characters above U+FFFF into pairs. No byte
// order mark is added or removed.
std::wstring DecodeUtf16LE(std::string_view bytes);
std::wstring DecodeUtf16BE(std::string_view bytes);
std::string EncodeUtf16LE(std::wstring_view text);
std::string EncodeUtf16BE(std::wstring_view text);

// UTF-16 code units, for fixed Windows records such as a font's face name.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view units);

// UTF-32: a unit that is a surrogate or above U+10FFFF, and 1 to 3 bytes
// left over at the end, become U+FFFD.
std::wstring DecodeUtf32LE(std::string_view bytes);
std::wstring DecodeUtf32BE(std::string_view bytes);

// The decimal number at the start of the text (after white space), 0 when
// there is none. Always read with a decimal point, whatever the C locale says
// (a GUI program runs with the user's, whose separator may be a comma): song
// files and settings always write a point.
double LeadingDecimal(std::wstring_view text);
