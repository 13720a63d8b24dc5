// Export and import of the settings tree as a settings script.

#include "settings/core/SettingsScript.h"

#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"

#include <algorithm>

namespace {

// The product key is written with its first part in capitals, as the
// registry editor does.
constexpr std::wstring_view kExportedProductPath = L"SOFTWARE\\Quillfen\\Cantabrix";

TScriptValue ScriptValueOf(const TRegValue& value)
{
    TScriptValue line;
    line.name = value.name;
    switch (value.type) {
    case REG_SZ:
        line.type = TScriptValueType::Text;
        line.text = RegStringFromBytes(value.data);
        break;
    case REG_DWORD: {
        // A dword of another length than four is stored zero-padded (or cut),
        // which is what a reader of the first four bytes sees anyway.
        std::uint8_t four[4] = {};
        std::copy_n(value.data.begin(), std::min<std::size_t>(4, value.data.size()), four);
        line.type = TScriptValueType::Dword;
        line.dword = DwordFromBytes(four);
        break;
    }
    case REG_BINARY:
        line.type = TScriptValueType::Binary;
        line.bytes = value.data;
        break;
    default:
        line.type = TScriptValueType::Other;
        break;
    }
    return line;
}

bool WriteKey(TTextWriter& out, const TRegKey& key, const std::wstring& path)
{
    bool ok = out.Write(L"\r\n[HKEY_CURRENT_USER\\" + path + L"]\r\n");
    for (std::size_t i = 0; i < key.ValueCount(); ++i)
        if (const TRegValue* value = key.Value(i))
            ok = out.Write(FormatScriptValueLine(ScriptValueOf(*value)) + L"\r\n") && ok;
    for (std::size_t i = 0; i < key.SubKeyCount(); ++i)
        if (const TRegKey* sub = key.SubKey(i))
            ok = WriteKey(out, *sub, path + L"\\" + sub->Name()) && ok;
    return ok;
}

} // namespace

bool ExportSettings(const TPath& file)
{
    TRegHive hive;
    hive.Load();
    const TRegKey* product = hive.Root().OpenKey(kProductKeyPath);
    if (!product)
        return false;
    TTextWriter out;
    if (!out.Open(file, TTextEncoding::Utf16LeBom, TLineEnds::Lf))
        return false;
    bool ok = out.Write(std::wstring(kSettingsScriptHeader) + L"\r\n");
    ok = WriteKey(out, *product, std::wstring(kExportedProductPath)) && ok;
    return out.Close() && ok;
}

bool ImportSettings(const TPath& file)
{
    std::string bytes;
    if (!ReadWholeFile(file, bytes) || bytes.empty())
        return false;

    TRegHive hive;
    hive.Load();
    // The script is decoded like a song file, by the songs' encoding setting.
    std::wstring songEncoding = L"UTF-8";
    if (const TRegKey* product = hive.Root().OpenKey(kProductKeyPath))
        product->QueryString(L"Song Encoding", songEncoding);

    std::vector<TScriptValue> values;
    if (!ParseSettingsScript(DecodeSettingsScript(bytes, songEncoding), values))
        return false;
    if (values.empty())
        return true;

    // Read, change and write under one lock, so that a value another program
    // saves meanwhile is not overwritten with the state read above.
    return hive.Update([&](TRegKey& root) {
        for (const TScriptValue& value : values) {
            TRegKey& key = root.CreateKey(value.keyPath);
            switch (value.type) {
            case TScriptValueType::Text:
                key.SetString(value.name, value.text);
                break;
            case TScriptValueType::Dword:
                key.SetDword(value.name, value.dword);
                break;
            case TScriptValueType::Binary:
                key.SetBinary(value.name, value.bytes);
                break;
            case TScriptValueType::Other:
                break;
            }
        }
    });
}

bool LoadSettingsFile(TCXPrefs& prefs, const TPath& file)
{
    // Held throughout, so that a Save from another thread cannot slip in
    // between the import and the reload and overwrite the imported values.
    const auto lock = prefs.Lock();
    prefs.Save();
    if (!ImportSettings(file))
        return false;
    prefs.Load();
    return true;
}

bool LoadSettingsFile(const TPath& file)
{
    return LoadSettingsFile(TSingleton<TCXPrefs>::Instance(), file);
}
