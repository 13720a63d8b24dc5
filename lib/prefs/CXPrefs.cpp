#include "prefs/CXPrefs.h"

#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "prefs/SettingsTable.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cwctype>

namespace {

const std::wstring kEmpty;

constexpr const wchar_t* kSubkeyPrinter = L"Printer";
constexpr const wchar_t* kSubkeyHtml = L"HTML";
constexpr const wchar_t* kSubkeyFullScreen = L"Full Screen";
constexpr const wchar_t* kSubkeyImport = L"Import";
constexpr const wchar_t* kSubkeyKeyValue = L"KeyValue";

long LeadingInteger(std::wstring_view text)
{
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (value > 100000000L)
            break; // far beyond any number the rules compare with
        value = value * 10 + (text[i] - L'0');
    }
    return negative ? -value : value;
}

} // namespace

bool IsReservedDataKey(const std::wstring& key)
{
    for (const wchar_t* reserved : kReservedDataKeys)
        if (key == reserved)
            return true;
    return false;
}

int32_t MarkStyleFromText(const std::wstring& text)
{
    const std::size_t dot = text.rfind(L'.');
    const long afterDot =
        dot == std::wstring::npos ? 0 : LeadingInteger(std::wstring_view(text).substr(dot + 1));
    switch (std::towupper(static_cast<wint_t>(text.empty() ? L'\0' : text[0]))) {
    case L'B':
        return dot != std::wstring::npos ? kMarkBoxFill : kMarkBox;
    case L'G':
        return kMarkGrayBox;
    case L'I':
        return dot != std::wstring::npos && afterDot == 2 ? kMarkIndentTab2 : kMarkIndentTab1;
    case L'N':
        return kMarkNone;
    case L'T':
        return kMarkThickLine;
    default:
        return dot != std::wstring::npos && afterDot == 1 ? kMarkLineTab1 : kMarkLine;
    }
}

std::wstring MarkStyleText(int32_t style)
{
    switch (style) {
    case kMarkNone:
        return L"none";
    case kMarkThickLine:
        return L"thick line";
    case kMarkBox:
        return L"box";
    case kMarkGrayBox:
        return L"gray box";
    case kMarkIndentTab1:
        return L"indent.tab.1";
    case kMarkIndentTab2:
        return L"indent.tab.2";
    case kMarkBoxFill:
        return L"box.fill.0.15";
    case kMarkLineTab1:
        return L"line.tab.1";
    default:
        return L"line";
    }
}

// ---------------------------------------------------------------------------

TCXPrefValues::TCXPrefValues() = default;
TCXPrefValues::~TCXPrefValues() = default;

const std::wstring& TCXPrefValues::GetDataValue(const std::wstring& key) const
{
    const auto it = dataValues.find(key);
    return it == dataValues.end() ? kEmpty : it->second;
}

void TCXPrefValues::SetDataValue(const std::wstring& key, const std::wstring& value)
{
    dataValues[key] = value;
}

// ---------------------------------------------------------------------------

TCXPrefs::TCXPrefs() = default;
TCXPrefs::~TCXPrefs() = default;

std::unique_ptr<TCXPrefs> TCXPrefs::CreateSingleton()
{
    auto prefs = std::make_unique<TCXPrefs>();
    prefs->Load();
    return prefs;
}

std::wstring TCXPrefs::GetDataValue(const std::wstring& key) const
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    return TCXPrefValues::GetDataValue(key);
}

void TCXPrefs::SetDataValue(const std::wstring& key, const std::wstring& value)
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    TCXPrefValues::SetDataValue(key, value);
}

TCXPrefValues TCXPrefs::Snapshot() const
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);
    return TCXPrefValues(*this);
}

void TCXPrefs::Load()
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);

    TRegHive hive;
    const bool fileRead = hive.Load();
    // A first run creates the whole tree, as opening the keys did on Windows.
    static constexpr const wchar_t* kSubkeys[] = {kSubkeyPrinter, kSubkeyHtml, kSubkeyFullScreen,
                                                  kSubkeyImport, kSubkeyKeyValue};
    const auto createTree = [](TRegKey& root) {
        bool created = false;
        TRegKey* product = root.OpenKey(kProductKeyPath);
        if (!product) {
            product = &root.CreateKey(kProductKeyPath);
            created = true;
        }
        for (const wchar_t* name : kSubkeys) {
            if (!product->OpenKey(name)) {
                product->CreateKey(name);
                created = true;
            }
        }
        return created;
    };
    // Only a readable (or missing) file is rewritten here; a damaged one is
    // left for Save, which keeps a copy of it. The keys are added to the file
    // as it is when the lock is held, so that a value another program saved
    // since it was read is kept.
    if (createTree(hive.Root()) && fileRead)
        hive.Update([&](TRegKey& root) { createTree(root); });
    TRegKey& product = hive.Root().CreateKey(kProductKeyPath);

    for (const SettingsTable::TGroup& group : SettingsTable::Groups()) {
        const SettingsTable::TKeyReader r(*group.subkey ? product.OpenKey(group.subkey) : &product);
        for (const SettingsTable::TSetting& setting : group.settings)
            SettingsTable::Load(setting, *this, r);
    }

    // "KeyValue": the user's data values. Entries are added or replaced,
    // never removed, so a reload after an import merges.
    if (const TRegKey* keyValue = product.OpenKey(kSubkeyKeyValue)) {
        if (keyValue->ValueCount() == 0)
            TCXPrefValues::SetDataValue(L"example", L"An example value");
        for (std::size_t i = 0; i < keyValue->ValueCount(); ++i) {
            const TRegValue* value = keyValue->Value(i);
            if (value && value->type == REG_SZ)
                TCXPrefValues::SetDataValue(value->name, RegStringFromBytes(value->data));
        }
    }
}

void TCXPrefs::Save()
{
    std::lock_guard<TCriticalSection> lock(mStoreLock);

    // Start from what is stored, so that values this record does not own
    // (the shell's layout, unknown values) survive; read, change and write
    // happen under one file lock so a concurrent writer's change is not lost.
    TRegHive hive;
    hive.Update([&](TRegKey& root) {
        TRegKey& product = root.CreateKey(kProductKeyPath);
        for (const SettingsTable::TGroup& group : SettingsTable::Groups()) {
            SettingsTable::TKeyWriter w(*group.subkey ? product.CreateKey(group.subkey) : product);
            for (const SettingsTable::TSetting& setting : group.settings)
                SettingsTable::Save(setting, *this, w);
        }
        {
            product.DeleteKey(kSubkeyKeyValue);
            TRegKey& keyValue = product.CreateKey(kSubkeyKeyValue);
            for (const auto& [key, value] : dataValues)
                if (!IsReservedDataKey(key))
                    keyValue.SetString(key, value);
        }
    }); // a failed write leaves the previous settings file in place
}
