#pragma once

#include <string>
#include <string_view>

// Appends text to the bytes of a UTF-8 file the way the Windows text mode
// writes it: each "\n" as CR LF. Every character a text file must not hold
// (IsTextFileCharacter: control characters, noncharacters, code units that
// are no Unicode scalar value) becomes U+FFFD, so that no stray byte of a
// song or a setting makes the page invalid. The HTML and ChordPro writers
// gather their output this way and hand the file whole blocks of bytes,
// which is much cheaper than converting piece by piece.
void AppendUtf8CrLf(std::string& out, std::wstring_view text);
