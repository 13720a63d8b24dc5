#pragma once

// The settings script: the whole settings tree written as a registry-editor
// script (UTF-16LE with a byte-order mark, CR LF line ends), and read back.
// The reader understands what the writer produces and what the registry
// editor writes for string, dword and binary values, nothing more.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCXPrefs;
class TPath;

inline constexpr std::wstring_view kSettingsScriptHeader = L"Windows Registry Editor Version 5.00";

// Writes the settings tree to the file. False when there are no settings to
// write or the file cannot be written.
bool ExportSettings(const TPath& file);

// Writes every value of the script into the settings tree. False when the
// file cannot be read, lacks the header, or a value cannot be stored; the
// values stored before such a failure stay. Values the script does not name
// are left alone.
bool ImportSettings(const TPath& file);

// "Load Options Settings": saves the current settings, imports the script,
// and reloads the settings when the import succeeded.
bool LoadSettingsFile(TCXPrefs& prefs, const TPath& file);
bool LoadSettingsFile(const TPath& file); // on TSingleton<TCXPrefs>::Instance()

// The pieces, exposed for tests and the fuzzer.

enum class TScriptValueType
{
    Text,   // REG_SZ
    Dword,  // REG_DWORD
    Binary, // REG_BINARY
    Other   // written as a bare `"name"=`; never read back
};

struct TScriptValue
{
    std::wstring keyPath; // below HKEY_CURRENT_USER, e.g. SOFTWARE\Quillfen\Cantabrix\Printer
    std::wstring name;
    TScriptValueType type = TScriptValueType::Text;
    std::wstring text;
    std::uint32_t dword = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const TScriptValue&) const = default;
};

// Decodes a script file the way song files are decoded: byte-order marks and
// the two 16-bit patterns, else UTF-8 when songEncoding is exactly "UTF-8"
// and the "ANSI" code page otherwise. The text ends at its first NUL.
std::wstring DecodeSettingsScript(std::string_view bytes, const std::wstring& songEncoding);

// Reads the values of a script text. False when the header is missing.
// Reading stops silently at the first section outside the settings tree; an
// unreadable value line ends the values of its section.
bool ParseSettingsScript(std::wstring_view text, std::vector<TScriptValue>& values);

// One value line without its final line break; long binary data is broken
// into continuation lines ("\" CR LF and two spaces).
std::wstring FormatScriptValueLine(const TScriptValue& value);
