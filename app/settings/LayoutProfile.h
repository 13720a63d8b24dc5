#pragma once

// The profile section "Layout" of the settings: the window placement and the
// column widths of the two lists, kept as binary values, and the folders the
// file dialogs last used.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a value; false when it does not exist.
bool ReadLayoutValue(std::wstring_view name, std::vector<uint8_t>& bytes);
// Writes one value at once (other values of the settings are kept).
void WriteLayoutValue(std::wstring_view name, const std::vector<uint8_t>& bytes);

// Column widths: one 32-bit number per column, in column order. Reading
// gives the low 16 bits of every whole entry, and nothing when the value is
// missing or shorter than 4 bytes.
std::vector<int> ReadColumnWidths(std::wstring_view name);
void WriteColumnWidths(std::wstring_view name, const std::vector<int>& widths);

// The folder last used in a file dialog for one kind of file ("Songbooks",
// "Exports", ...), kept as the text value "Last Folder <kind>"; empty when
// none was kept or it no longer exists.
std::wstring ReadLastFolder(std::wstring_view kind);
// Keeps the folder of the file (or the folder itself) for the kind.
void WriteLastFolder(std::wstring_view kind, std::wstring_view fileOrFolder);
