#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chords/ChordMap.h"
#include "platform/Path.h"

namespace Cantabrix {

// The user's chord definitions live in one text file, "chordrc", one
// {define: ...} line each.
//
// Encoding: the file is written in UTF-8 (no byte-order mark) so that any
// chord name survives a write and a read. Files of the older 8-bit form are
// still read: when the bytes are not valid UTF-8, each byte is one
// Windows-1252 character.

// ConfigFolder()/Quillfen/chordrc, or the program's own folder when no
// per-user folder is known. A chordrc kept next to the program is copied once
// into the per-user folder and the old file renamed chordrc.bak.
TPath ChordrcPath();
// The same with the two folders given (an empty appDataFolder means unknown).
TPath ResolveChordrcPath(const std::wstring& appDataFolder, const std::wstring& programFolder);

struct TChordrcReadResult
{
    std::size_t definitions = 0; // definitions added to the map
    bool complete = true;        // false when a malformed definition ended the reading
    std::size_t stopLine = 0;    // 1-based line of that definition
};

// Reads the file into the map (source 2, through Add). A missing or unreadable
// file adds nothing. A malformed definition ends the reading; the definitions
// before it stay.
TChordrcReadResult ReadChordrc(const TPath& path, ChordMap& into);
TChordrcReadResult ReadChordrcBytes(std::string_view bytes, ChordMap& into);

// The chord name and definition text of one chordrc line, or false when the
// line is not a definition line (empty, comment, other keyword, no "}").
bool SplitChordrcLine(std::wstring_view line, std::wstring_view& name, std::wstring_view& definition);

// Whether the definition written as a chordrc line reads back as the same
// definition (a name with white space or "}" does not), and holds no
// character a text file must not (a control character, say).
bool IsChordrcRepresentable(const TChordDef& def);

// The whole file text: the header line, then every user definition of the
// six-string map and then of the four-string map, each on its own line, LF
// line ends. Definitions that would not read back are left out, so that they
// cannot end the reading of the file and take later definitions with them.
std::wstring ChordrcText(const ChordMap& chords);

// Writes ChordrcText to the path through a temporary file in the same folder
// renamed over the old one, so a failed write leaves the old file as it was.
bool WriteChordrcFile(const TPath& path, const ChordMap& chords);

} // namespace Cantabrix
