// Settings scripts come from anywhere the user picks a file. Reading one must
// never crash, and whatever it reads must survive being written out and read
// again unchanged.

#include "settings/core/SettingsScript.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)localeSet;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the fallback encoding, so both decoders are reached.
    const std::wstring encoding = (size > 0 && (data[0] & 1)) ? L"UTF-8" : L"ANSI";
    const std::wstring text = DecodeSettingsScript(bytes, encoding);

    std::vector<TScriptValue> values;
    if (!ParseSettingsScript(text, values))
        return 0;

    std::wstring rewritten(kSettingsScriptHeader);
    rewritten += L"\r\n";
    for (const TScriptValue& value : values) {
        rewritten += L"\r\n[HKEY_CURRENT_USER\\" + value.keyPath + L"]\r\n";
        rewritten += FormatScriptValueLine(value) + L"\r\n";
    }
    std::vector<TScriptValue> again;
    if (!ParseSettingsScript(rewritten, again) || again != values)
        std::abort();
    return 0;
}
