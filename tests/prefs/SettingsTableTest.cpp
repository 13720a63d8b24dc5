// Every setting of the table is both read and written: values that differ from
// every default are stored, loaded into a record, and saved by that record
// into an empty store; each must come back with the bytes it went in with.

#include "prefs/SettingsTable.h"
#include "prefs/CXPrefs.h"

#include "PrefsTestSupport.h"
#include "platform/Codepage.h"

#include <bit>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace SettingsTable;

std::vector<uint8_t> Sz(std::wstring_view text)
{
    return RegStringBytes(text);
}

std::vector<uint8_t> Dw(uint32_t n)
{
    const auto b = DwordToBytes(n);
    return {b.begin(), b.end()};
}

struct TSample
{
    uint32_t type;
    std::vector<uint8_t> data;
};

// A stored value that no default of the row gives.
TSample SampleFor(const TSetting& s)
{
    switch (s.kind) {
    case TKind::Bool:
        return {REG_SZ, Sz(s.number != 0 ? L"no" : L"yes")};
    case TKind::Integer:
    case TKind::LowByte:
        // Small enough for the narrowest member.
        return {REG_DWORD, Dw((uint32_t(int64_t(s.number)) + 3) & 0x7F)};
    case TKind::Float:
        return {REG_DWORD, Dw(std::bit_cast<uint32_t>(float(s.number) + 1.25f))};
    case TKind::Decimal:
        return {REG_SZ, Sz(L"3.500000")};
    case TKind::Text:
    case TKind::TextOrDelete:
    case TKind::Data:
    case TKind::DataIfPresent:
    case TKind::DataOrDelete:
        return {REG_SZ, Sz(std::wstring(L"sample ünïcödé ") + s.name)};
    case TKind::Named: {
        // The first name other than the default's that reads back as itself.
        const int32_t fallback = s.named.fromText(s.text);
        for (int32_t code = 0; code < 16; ++code) {
            const std::wstring text = s.named.toText(code);
            if (s.named.fromText(text) == code && code != fallback)
                return {REG_SZ, Sz(text)};
        }
        ADD_FAILURE() << "no second name for " << EncodeUtf8(s.name);
        return {};
    }
    case TKind::Font: {
        LOGFONTW font{};
        font.lfHeight = 123;
        font.lfWeight = 600;
        SetFaceName(font, std::wstring(L"Face ") + s.name);
        const auto bytes = LogFontToBytes(font);
        return {REG_BINARY, {bytes.begin(), bytes.end()}};
    }
    case TKind::Color:
        return {REG_BINARY, {0x56, 0x34, 0x12, 0x00}};
    case TKind::Custom:
        break;
    }
    // Settings with a rule of their own.
    const std::map<std::wstring, TSample> custom = {
        {L"Songs Path", {REG_SZ, Sz(L"/srv/songs/Sample")}},
        {L"Units", {REG_SZ, Sz(L"mm")}},
        {L"Column Spacing 2nd Inches", {REG_DWORD, Dw(std::bit_cast<uint32_t>(0.5f))}},
        {L"Tabstops mm", {REG_SZ, Sz(L"12.5")}},
        {L"Origin", {REG_BINARY, {0x80, 0xF8, 0xFF, 0xFF, 10, 0, 0, 0}}},
        {L"Stage Origin", {REG_BINARY, {0x00, 0x05, 0, 0, 20, 0, 0, 0}}},
    };
    const auto it = custom.find(s.name);
    if (it == custom.end()) {
        ADD_FAILURE() << "a setting with a rule of its own needs a sample here: " << EncodeUtf8(s.name);
        return {};
    }
    return it->second;
}

const TRegKey* GroupKey(const TRegHive& hive, const TGroup& group)
{
    const TRegKey* product = hive.Root().OpenKey(kProductKeyPath);
    if (!product || !*group.subkey)
        return product;
    return product->OpenKey(group.subkey);
}

std::string Where(const TGroup& group, const TSetting& s)
{
    return "\"" + EncodeUtf8(s.name) + "\" in \"" + EncodeUtf8(group.subkey) + "\"";
}

using TSettingsTableTest = TFreshSettingsTest;

TEST_F(TSettingsTableTest, EverySettingIsReadAndWritten)
{
    // What a record of defaults writes, to be sure each sample differs from it.
    {
        TCXPrefs defaults;
        defaults.Load();
        defaults.Save();
    }
    const TRegHive defaultHive = StoredHive();

    EditStore([](TRegKey& product) {
        for (const TGroup& group : Groups()) {
            TRegKey& key = *group.subkey ? product.CreateKey(group.subkey) : product;
            for (const TSetting& s : group.settings) {
                const TSample sample = SampleFor(s);
                key.SetValue(s.name, sample.type, sample.data);
            }
        }
    });
    TCXPrefs loaded;
    loaded.Load();
    // Saved into an empty store, so that nothing is left over from the samples.
    std::filesystem::remove(TRegHive::DefaultFile());
    loaded.Save();
    const TRegHive saved = StoredHive();

    std::size_t checked = 0;
    for (const TGroup& group : Groups()) {
        const TRegKey* key = GroupKey(saved, group);
        const TRegKey* defaultKey = GroupKey(defaultHive, group);
        ASSERT_NE(key, nullptr);
        ASSERT_NE(defaultKey, nullptr);
        for (const TSetting& s : group.settings) {
            SCOPED_TRACE(Where(group, s));
            const TRegValue* value = key->QueryValue(s.name);
            const TRegValue* byDefault = defaultKey->QueryValue(s.name);
            const TSample sample = SampleFor(s);
            switch (s.use) {
            case TUse::ReadWrite:
                ASSERT_NE(value, nullptr) << "not written";
                EXPECT_EQ(value->type, sample.type);
                EXPECT_EQ(value->data, sample.data) << "not read, or written otherwise";
                if (byDefault) {
                    EXPECT_NE(byDefault->data, sample.data) << "the sample is the default";
                }
                ++checked;
                break;
            case TUse::ReadOnly:
                EXPECT_EQ(value, nullptr) << "only read, yet written";
                break;
            case TUse::WriteOnly:
                // Load sets the default without reading, and Save writes it.
                ASSERT_NE(value, nullptr);
                ASSERT_NE(byDefault, nullptr);
                EXPECT_EQ(value->data, byDefault->data);
                break;
            }
        }
    }
    EXPECT_GT(checked, 100u);
}

TEST_F(TSettingsTableTest, ValuesOnlyReadAreReadAtAll)
{
    // The values the table marks as only read reach their members.
    EditStore([](TRegKey& product) {
        product.SetString(L"Debug Output Errors", L"yes");
        TRegKey& printer = product.CreateKey(L"Printer");
        printer.SetString(L"Print Like PraiseCharts", L"yes");
        printer.SetString(L"Mark Guitar Comment Spacing V", L"0.5");
        printer.SetString(L"Mark Guitar Comment Spacing H", L"0.75");
        printer.SetString(L"Watermark", L"/pics/mark.png");
        printer.SetString(L"Watermark X mm", L"1");
        printer.SetString(L"Watermark Y mm", L"2");
        printer.SetString(L"Watermark W mm", L"3");
        printer.SetString(L"Watermark H mm", L"4");
    });
    TCXPrefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.debugOutputErrors);
    EXPECT_TRUE(prefs.printLikePraiseCharts);
    EXPECT_EQ(prefs.markGuitarCommentSpacingV, 0.5f);
    EXPECT_EQ(prefs.markGuitarCommentSpacingH, 0.75f);
    EXPECT_EQ(prefs.watermark, L"/pics/mark.png");
    EXPECT_EQ(prefs.watermarkXMm, 1.0f);
    EXPECT_EQ(prefs.watermarkYMm, 2.0f);
    EXPECT_EQ(prefs.watermarkWMm, 3.0f);
    EXPECT_EQ(prefs.watermarkHMm, 4.0f);
}

} // namespace
