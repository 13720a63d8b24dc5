#pragma once

// The one table of settings that TCXPrefs::Load and TCXPrefs::Save both walk:
// per registry key, each stored value with its member, default and kind. A
// setting added here is read and written; a value that is only read (or only
// written) says so in its row.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/Path.h"
#include "platform/WinTypes.h"

class TCXPrefValues;
class TRegKey;

namespace SettingsTable {

// Reading rules shared by every key. A missing key reads as all values absent.
class TKeyReader
{
public:
    explicit TKeyReader(const TRegKey* key) : mKey(key) {}

    // Strings are read whatever type the value has, as the Windows call did.
    bool Text(const wchar_t* name, std::wstring& text) const;
    std::wstring Text(const wchar_t* name, const std::wstring& fallback) const;
    bool Bool(const wchar_t* name, bool fallback) const;
    // The first four data bytes, whatever the type.
    uint32_t Dword(const wchar_t* name, uint32_t fallback) const;
    int32_t Int(const wchar_t* name, int32_t fallback) const
    {
        return int32_t(Dword(name, uint32_t(fallback)));
    }
    float Float(const wchar_t* name, float fallback) const;
    // The leading decimal number of a text value.
    float Decimal(const wchar_t* name, float fallback) const;
    bool Font(const wchar_t* name, LOGFONTW& font) const;
    bool Binary(const wchar_t* name, std::vector<std::uint8_t>& data) const;

private:
    const TRegKey* mKey;
};

class TKeyWriter
{
public:
    explicit TKeyWriter(TRegKey& key) : mKey(key) {}

    void Text(std::wstring_view name, const std::wstring& text);
    void TextOrDelete(const wchar_t* name, const std::wstring& text);
    void Bool(const wchar_t* name, bool on);
    void Dword(const wchar_t* name, uint32_t value);
    void Float(const wchar_t* name, float value);
    void Font(const wchar_t* name, const LOGFONTW& font);
    void Color(const wchar_t* name, COLORREF color);
    void Binary(const wchar_t* name, std::span<const std::uint8_t> data);

private:
    TRegKey& mKey;
};

// How a value is stored and read.
enum class TKind
{
    Bool,          // "yes" / "no"; on when the text starts with y or Y
    Integer,       // REG_DWORD, the member's width kept (sign- or zero-extended when written)
    LowByte,       // REG_DWORD of which only the low byte is used
    Float,         // REG_DWORD holding the bytes of the single-precision value
    Decimal,       // text read by its leading number, written with "%f"
    Text,          // wide string
    TextOrDelete,  // wide string, deleted instead of written when empty
    Named,         // a 32-bit code stored as its name (see TNamed)
    Font,          // a 92-byte LOGFONTW; absent: built by the row's font default
    Color,         // a COLORREF as 4 binary bytes (read as the first four bytes)
    Data,          // a data-value map entry, always written
    DataIfPresent, // a data-value map entry, written only when the key exists
    DataOrDelete,  // a data-value map entry read only when stored, deleted when empty
    Custom,        // read and written by the row's own hooks
};

// Whether Load reads the value and Save writes it.
enum class TUse
{
    ReadWrite,
    ReadOnly,  // read, never written
    WriteOnly, // written; Load sets the default without reading
};

template <class T> using TRef = T& (*)(TCXPrefValues&);
using TMember =
    std::variant<std::monostate, TRef<bool>, TRef<int8_t>, TRef<uint8_t>, TRef<int16_t>, TRef<uint16_t>,
                 TRef<int32_t>, TRef<uint32_t>, TRef<float>, TRef<std::wstring>, TRef<LOGFONTW>>;

struct TNamed
{
    int32_t (*fromText)(const std::wstring& text);
    std::wstring (*toText)(int32_t code);
};

struct TSetting
{
    const wchar_t* name;
    TKind kind;
    TMember member = {};
    // The data-value key of the Data kinds.
    const wchar_t* dataKey = nullptr;
    // Defaults: `number` for Bool (0/1), Integer, LowByte, Float, Decimal and
    // Color; `text` for Text, Named and the Data kinds.
    double number = 0;
    const wchar_t* text = nullptr;
    TUse use = TUse::ReadWrite;
    TNamed named = {};
    // Font: the font built when none is stored. Color: the default when it
    // depends on other settings (read before this row).
    LOGFONTW (*fontDefault)(const TCXPrefValues& prefs, const TKeyReader& key) = nullptr;
    COLORREF (*colorDefault)(const TCXPrefValues& prefs) = nullptr;
    // Custom.
    void (*load)(TCXPrefValues& prefs, const TKeyReader& key, const wchar_t* name) = nullptr;
    void (*save)(const TCXPrefValues& prefs, TKeyWriter& key, const wchar_t* name) = nullptr;
};

// The settings of one registry key, in the order Save writes them; Load reads
// them in the same order (a row may depend on the rows before it).
struct TGroup
{
    const wchar_t* subkey; // below the product key; empty for the product key itself
    std::span<const TSetting> settings;
};

// Product key, "Printer", "HTML", "Full Screen", "Import". The data values of
// "KeyValue" are not settings of the table.
std::span<const TGroup> Groups();

void Load(const TSetting& setting, TCXPrefValues& prefs, const TKeyReader& key);
void Save(const TSetting& setting, TCXPrefValues& prefs, TKeyWriter& key);

// Helpers the record's own code shares with the table.
void ConvertEightBitFace(LOGFONTW& font);

} // namespace SettingsTable
