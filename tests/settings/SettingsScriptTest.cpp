// The settings script: the exact exported form, reading it back, what the
// reader accepts and refuses, and "Load Options Settings".

#include "settings/core/SettingsScript.h"

#include "platform/Codepage.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The closing bracket is left off on purpose, so that a test can add "]" for the product key
// itself or "\\Printer]" for a subkey.
const std::wstring kSection = L"[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix";
// The same key without the root name, which is the form the parser reports as the key of a value.
const std::wstring kProduct = L"SOFTWARE\\Quillfen\\Cantabrix";

// Gives each test a store that does not exist yet and a folder for its scripts. The tests work on
// real files, so whatever one leaves behind must be gone before the next begins.
class TSettingsScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Building a path from a null pointer is undefined, so this comes first. A fatal failure
        // in SetUp also keeps the test body from running.
        ASSERT_NE(std::getenv("CANTABRIX_HOME"), nullptr);
        std::error_code ignored;
        // Removes the whole folder of the store and not just its file. The error code overload
        // reports a failure without throwing, and the result is ignored.
        fs::remove_all(fs::path(TRegHive::DefaultFile()).parent_path(), ignored);
        mFolder = fs::path(std::getenv("CANTABRIX_HOME")) / "scripts";
        fs::create_directories(mFolder);
    }

    TPath ScriptPath(const std::string& name) const { return TPath(DecodeUtf8((mFolder / name).string())); }

    TPath WriteScript(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone gets the path. Binary mode and a std::string let NULs and line
        // ends through unchanged.
        std::ofstream(mFolder / name, std::ios::binary) << bytes;
        return ScriptPath(name);
    }

    // UTF-16LE with a byte-order mark, as the program writes scripts.
    TPath WriteScript(const std::string& name, const std::wstring& text) const
    {
        return WriteScript(name, "\xFF\xFE" + EncodeUtf16LE(text));
    }

    // Comparing the raw file is stricter than comparing loaded values: even a rewrite that keeps
    // every value but changes the form would show.
    static std::string StoreBytes()
    {
        std::string bytes;
        ReadWholeFile(TRegHive::DefaultFile(), bytes);
        return bytes;
    }

    // Loads into a fresh hive, so a test sees what reached the disk and not what some object still
    // holds in memory.
    static TRegHive Store()
    {
        TRegHive hive;
        EXPECT_TRUE(hive.Load());
        return hive;
    }

    fs::path mFolder;
};

// A failed read is recorded as a test failure but does not stop the caller, which then compares
// against whatever was read.
std::string FixtureBytes(const char* name)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(TEST_DATA_DIR) + "/shell/" + name, bytes));
    return bytes;
}

std::vector<uint8_t> TitleFontBytes()
{
    // All fields start at zero, so the ones not set below give the same bytes on each run. The
    // height 180 is 0xB4, the byte that also opens the truncated font in BadScriptsLoseNothing.
    LOGFONTW font{};
    font.lfHeight = 180;
    font.lfWeight = 700;
    font.lfQuality = 4;
    SetFaceName(font, L"Arial");
    const auto bytes = LogFontToBytes(font);
    return {bytes.begin(), bytes.end()};
}

// A small tree with every kind of value, including the awkward ones.
void StoreSmallTree()
{
    TRegHive hive;
    TRegKey& product = hive.Root().CreateKey(kProductKeyPath);
    product.SetString(L"Songs Path", L"C:\\Songs");
    product.SetDword(L"Max Capo", 7);
    product.SetValue(L"Empty Text", REG_SZ, {});
    // In UTF-16 this is the letter a, its terminator and the terminator of the list: a list of one
    // string in six bytes.
    const uint8_t multi[] = {'a', 0, 0, 0, 0, 0};
    product.SetValue(L"Odd", REG_MULTI_SZ, multi);
    product.SetValue(L"Empty Binary", REG_BINARY, {});
    TRegKey& printer = product.CreateKey(L"Printer");
    printer.SetBinary(L"LogFont Title", TitleFontBytes());
    // The number is stored low byte first, as 33 22 11 00, which is what the import test expects
    // back.
    printer.SetBinary(L"Color Title", DwordToBytes(0x00112233));
    // The text holds quotes, accented letters and a character outside the 16-bit range, which
    // takes a surrogate pair in UTF-16.
    product.CreateKey(L"KeyValue").SetString(L"my key", L"a \"quoted\" value, ünïcödé and 𝄞");
    product.CreateKey(L"HTML").SetString(L"CSS Link", L"yes");
    // The path creates a key two levels down, and the number has its top bit set, so reading it as
    // signed would show.
    product.CreateKey(L"HTML\\Deep").SetDword(L"Level", 0xDEADBEEF);
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(hive.Save());
}

// The comparison is byte for byte, so the byte-order mark, the order of keys and values, the line
// breaks and the wrapping of binary data all count.
TEST_F(TSettingsScriptTest, ExportWritesTheRegistryEditorForm)
{
    StoreSmallTree();
    const TPath out = ScriptPath("exported.reg");
    ASSERT_TRUE(ExportSettings(out));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(out, written));
    EXPECT_EQ(written, FixtureBytes("small-tree.reg"));
}

TEST_F(TSettingsScriptTest, ExportFailsWithoutSettingsOrFile)
{
    EXPECT_FALSE(ExportSettings(ScriptPath("none.reg"))); // no product key yet
    // The store is filled before the second attempt, so that only the missing folder can make it
    // fail.
    StoreSmallTree();
    EXPECT_FALSE(ExportSettings(ScriptPath("missing-folder/x.reg")));
}

TEST_F(TSettingsScriptTest, ImportReadsTheWindowsForm)
{
    // The same file as a Windows program writes it. The bare "Odd"= line is
    // not a readable value, so it ends the values of its section.
    ASSERT_TRUE(ImportSettings(TPath(DecodeUtf8(std::string(TEST_DATA_DIR) + "/shell/small-tree.reg"))));
    // Checks are made on the store read back from disk, since the import writes there and hands
    // out no values itself.
    const TRegHive hive = Store();
    const TRegKey* product = hive.Root().OpenKey(kProductKeyPath);
    ASSERT_NE(product, nullptr);
    std::wstring text;
    uint32_t number = 0;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(product->QueryString(L"Songs Path", text));
    EXPECT_EQ(text, L"C:\\Songs");
    EXPECT_TRUE(product->QueryDword(L"Max Capo", number));
    EXPECT_EQ(number, 7u);
    EXPECT_TRUE(product->QueryString(L"Empty Text", text));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(product->QueryValue(L"Odd"), nullptr);
    // An empty hex value is readable by itself, as the parse cases show. It is missing here
    // because it comes after the unreadable line in the same section, while the sections that
    // follow are still read.
    EXPECT_EQ(product->QueryValue(L"Empty Binary"), nullptr);
    EXPECT_TRUE(product->OpenKey(L"HTML\\Deep")->QueryDword(L"Level", number));
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_TRUE(product->OpenKey(L"KeyValue")->QueryString(L"my key", text));
    EXPECT_EQ(text, L"a \"quoted\" value, ünïcödé and 𝄞");
    EXPECT_TRUE(product->OpenKey(L"Printer")->QueryBinary(L"LogFont Title", bytes));
    EXPECT_EQ(bytes, TitleFontBytes());
    EXPECT_TRUE(product->OpenKey(L"Printer")->QueryBinary(L"Color Title", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x00}));
}

// Goes from settings to script and back through an empty store. The values carry what a line-based
// format can easily damage: backslashes, quotes, an equals sign and a surrogate pair.
TEST_F(TSettingsScriptTest, ExportedSettingsImportIntoAnEmptyStoreUnchanged)
{
    {
        TCXPrefs prefs;
        prefs.Load();
        prefs.songsPath.Assign(L"C:\\Songs\\Mine");
        prefs.footer = L"\"%t\" \\ 𝄞";
        prefs.SetDataValue(L"capo note", L"use = sign \"here\"");
        prefs.Save();
    }
    // The tree is loaded into memory now because the file behind it is deleted before the import.
    const TRegHive before = Store();
    const TPath script = ScriptPath("all.reg");
    ASSERT_TRUE(ExportSettings(script));

    fs::remove(TRegHive::DefaultFile());
    ASSERT_TRUE(ImportSettings(script));
    const TRegHive after = Store();
    const TRegKey* original = before.Root().OpenKey(kProductKeyPath);
    const TRegKey* imported = after.Root().OpenKey(kProductKeyPath);
    ASSERT_NE(imported, nullptr);
    // Compares the whole trees, so a value lost, added or changed in type anywhere below the
    // product key fails.
    EXPECT_TRUE(*original == *imported);

    // Reading through the settings class as well shows that the imported tree still means the same
    // to the program.
    TCXPrefs reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.songsPath.Text(), L"C:\\Songs\\Mine");
    EXPECT_EQ(reloaded.footer, L"\"%t\" \\ 𝄞");
    EXPECT_EQ(reloaded.GetDataValue(L"capo note"), L"use = sign \"here\"");
}

struct TParseCase
{
    const char* what;
    std::wstring script;
    // The expected return value of the parser, which tells only whether the header was recognised.
    // A script can have its header and still yield no values.
    bool headerFound;
    std::vector<TScriptValue> values;
};

// This and the next two helpers fill the members their type does not use with empty or zero, so
// that expected and parsed values can be compared whole.
TScriptValue Text(const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    return {key, name, TScriptValueType::Text, text, 0, {}};
}
TScriptValue Dword(const std::wstring& key, const std::wstring& name, uint32_t n)
{
    return {key, name, TScriptValueType::Dword, L"", n, {}};
}
TScriptValue Binary(const std::wstring& key, const std::wstring& name, std::vector<uint8_t> bytes)
{
    return {key, name, TScriptValueType::Binary, L"", 0, std::move(bytes)};
}

const std::wstring kHead = L"Windows Registry Editor Version 5.00\r\n\r\n";
const std::wstring kPrinter = kProduct + L"\\Printer";

// An unreadable line ends its own section, but a later product section is still read. A foreign
// section or a missing bracket ends the whole script, keeping what was read before it. Text is
// taken as written up to the last quote on its line: "C:\x\"y"" gives C:\x\"y" with its
// backslashes. Keys keep the case of the script, though matching ignores it. Of dword:123456789
// the first eight digits give 0x12345678, and the ninth does no harm to the next line.
const TParseCase kParseCases[] = {
    {"header only", L"Windows Registry Editor Version 5.00\r\n", true, {}},
    {"older header version is fine",
     L"Windows Registry Editor Version 4.00\r\n" + kSection + L"]\r\n\"a\"=\"b\"",
     true,
     {Text(kProduct, L"a", L"b")}},
    {"byte-order mark kept by the decoder",
     L"\xFEFF" + kHead + kSection + L"]\r\n\"a\"=\"b\"\r\n",
     true,
     {Text(kProduct, L"a", L"b")}},
    {"no header", L"REGEDIT4\r\n\r\n" + kSection + L"]\r\n\"a\"=\"b\"\r\n", false, {}},
    {"two stray characters", L"  " + kHead, false, {}},
    {"empty text", L"", false, {}},
    {"every value form",
     kHead + kSection +
         L"\\Printer]\r\n\"S\"=\"C:\\x\\\"y\"\"\r\n\"E\"=\"\"\r\n\"D\"=dword:0000002a\r\n"
         L"\"B\"=hex:01,ff,\\\r\n  10,\\\r\n\t 20\r\n\"N\"=hex:\r\n",
     true,
     {Text(kPrinter, L"S", L"C:\\x\\\"y\""), Text(kPrinter, L"E", L""), Dword(kPrinter, L"D", 42),
      Binary(kPrinter, L"B", {0x01, 0xFF, 0x10, 0x20}), Binary(kPrinter, L"N", {})}},
    {"product key part in lower case",
     kHead + L"[hkey_current_user\\software\\quillfen\\cantabrix\\Import]\r\n\"a\"=dword:1\r\n",
     true,
     {Dword(L"software\\quillfen\\cantabrix\\Import", L"a", 1)}},
    {"a foreign first section ends the script",
     kHead + L"[HKEY_CURRENT_USER\\Software\\Other]\r\n\"a\"=\"b\"\r\n" + kSection + L"]\r\n\"c\"=\"d\"\r\n",
     true,
     {}},
    {"sections after a foreign one are ignored",
     kHead + kSection + L"]\r\n\"a\"=\"b\"\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"c\"=\"d\"\r\n" + kSection +
         L"\\Printer]\r\n\"e\"=\"f\"\r\n",
     true,
     {Text(kProduct, L"a", L"b")}},
    {"a sibling of the product key is foreign",
     kHead + L"[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\CantabrixOld]\r\n\"a\"=\"b\"\r\n",
     true,
     {}},
    {"a section without its bracket ends the script",
     kHead + kSection + L"\\Printer\r\n\"a\"=\"b\"\r\n]\r\n",
     true,
     {}},
    {"a default-value line ends its section",
     kHead + kSection + L"]\r\n\"a\"=\"1\"\r\n@=\"x\"\r\n\"b\"=\"2\"\r\n" + kSection +
         L"\\Printer]\r\n\"c\"=\"3\"\r\n",
     true,
     {Text(kProduct, L"a", L"1"), Text(kPrinter, L"c", L"3")}},
    {"another hex form ends its section",
     kHead + kSection + L"]\r\n\"a\"=hex(2):41,00,00,00\r\n\"b\"=\"2\"\r\n",
     true,
     {}},
    {"upper-case hex digits",
     kHead + kSection + L"]\r\n\"d\"=dword:00ABCDEF\r\n\"b\"=hex:FF,0A\r\n",
     true,
     {Dword(kProduct, L"d", 0xABCDEF), Binary(kProduct, L"b", {0xFF, 0x0A})}},
    {"a dword at the very end",
     kHead + kSection + L"]\r\n\"d\"=dword:00000010",
     true,
     {Dword(kProduct, L"d", 16)}},
    {"a dword reads at most eight digits",
     kHead + kSection + L"]\r\n\"d\"=dword:123456789\r\n\"e\"=\"x\"\r\n",
     true,
     {Dword(kProduct, L"d", 0x12345678), Text(kProduct, L"e", L"x")}},
    {"a dword without digits", kHead + kSection + L"]\r\n\"d\"=dword:\r\n\"e\"=\"x\"\r\n", true, {}},
    {"truncated hex after a continuation",
     kHead + kSection + L"]\r\n\"a\"=\"1\"\r\n\"b\"=hex:0a,0b,\\\r\n",
     true,
     {Text(kProduct, L"a", L"1")}},
    {"truncated hex inside a byte", kHead + kSection + L"]\r\n\"b\"=hex:0a,0", true, {}},
    {"hex with a non-digit", kHead + kSection + L"]\r\n\"b\"=hex:0a,zz\r\n", true, {}},
    {"text without its closing quote", kHead + kSection + L"]\r\n\"a\"=\"open\r\n\"b\"=\"2\"\r\n", true, {}},
    {"text at the very end", kHead + kSection + L"]\r\n\"a\"=\"end\"", true, {Text(kProduct, L"a", L"end")}},
    {"a name without its equals sign", kHead + kSection + L"]\r\n\"a\"\r\n\"b\"=\"2\"\r\n", true, {}},
    {"blank lines between values",
     kHead + kSection + L"]\r\n\r\n\"a\"=\"1\"\r\n\r\n\r\n\"b\"=\"2\"\r\n",
     true,
     {Text(kProduct, L"a", L"1"), Text(kProduct, L"b", L"2")}},
    {"bare LF line ends",
     L"Windows Registry Editor Version 5.00\n\n" + kSection + L"\\Printer]\n\"a\"=\"1\"\n",
     true,
     {Text(kPrinter, L"a", L"1")}},
};

TEST(TSettingsScriptParseTest, ReadsWhatItShouldAndStopsWhereItShould)
{
    // Each case starts with an empty list and uses EXPECT, so one failure does not hide the
    // others; the case's description says which one it was.
    for (const TParseCase& c : kParseCases) {
        std::vector<TScriptValue> values;
        EXPECT_EQ(ParseSettingsScript(c.script, values), c.headerFound) << c.what;
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(TSettingsScriptParseTest, LineBreaksInATextDoNotCutTheScript)
{
    // The script cannot hold a line break in a text; written as it is, it
    // would end that value and every value after it in the section.
    std::wstring script = kHead + kSection + L"]\r\n";
    // The lines go through the program's own formatter, so the test covers writing and reading
    // together.
    for (const TScriptValue& value :
         {Text(kProduct, L"a", L"one\r\ntwo\nthree\x1A"), Text(kProduct, L"b", L"2")})
        script += FormatScriptValueLine(value) + L"\r\n";
    std::vector<TScriptValue> values;
    ASSERT_TRUE(ParseSettingsScript(script, values));
    // Each line break character is replaced by its own U+FFFD, so "\r\n" turns into two and "\n"
    // into one. The control character 1A stays as it is, and the value b is still reached.
    const std::vector<TScriptValue> expected = {Text(kProduct, L"a", L"one\uFFFD\uFFFDtwo\uFFFDthree\x1A"),
                                                Text(kProduct, L"b", L"2")};
    EXPECT_EQ(values, expected);
}

TEST(TSettingsScriptParseTest, BinaryLinesBreakAfterSeventySixCharacters)
{
    // Thirty bytes are enough for exactly one break: 23 on the first line and 7 on the second.
    TScriptValue value = Binary(kProduct, L"B", std::vector<uint8_t>(30, 0xAB));
    // "B"=hex: is 8 characters, so the first line breaks after 23 bytes
    // (8 + 23 * 3 = 77 > 76); the rest fits on the continued line.
    const std::wstring first = L"\"B\"=hex:" + [] {
        std::wstring s;
        for (int i = 0; i < 23; ++i)
            s += L"ab,";
        return s;
    }();
    const std::wstring line = FormatScriptValueLine(value);
    // The three extra characters are the backslash and the CR LF. The break falls after a comma,
    // so no byte is split. After 22 bytes the line has 8 + 66 = 74 characters, which is still
    // within the limit.
    ASSERT_EQ(line.substr(0, first.size() + 3), first + L"\\\r\n");
    EXPECT_EQ(line.substr(first.size() + 3), L"  ab,ab,ab,ab,ab,ab,ab");
}

TEST(TSettingsScriptDecodeTest, ScriptsInEveryEncodingTheSongReaderKnows)
{
    const std::wstring script = kHead + kSection + L"]\r\n\"Füße\"=\"Grüße 𝄞\"\r\n";
    const std::vector<TScriptValue> expected = {Text(kProduct, L"Füße", L"Grüße 𝄞")};
    std::string utf32;
    // Writes each character as four bytes, lowest first. The mark becomes FF FE 00 00, which
    // begins like the UTF-16LE mark, so a decoder that looked for the shorter one first would
    // misread this case.
    for (wchar_t c : L"\xFEFF" + script)
        for (int i = 0; i < 4; ++i)
            utf32 += char((uint32_t(c) >> (8 * i)) & 0xFF);
    const struct
    {
        const char* what;
        std::string bytes;
        // The encoding setting for songs. It decides only the UTF-8 case without a mark; in the
        // others the mark or the pattern of the bytes has to win over "ANSI".
        std::wstring songEncoding;
    } cases[] = {
        {"UTF-16LE with mark", "\xFF\xFE" + EncodeUtf16LE(script), L"ANSI"},
        {"UTF-16LE without mark", EncodeUtf16LE(script), L"ANSI"},
        {"UTF-16BE with mark", "\xFE\xFF" + EncodeUtf16BE(script), L"ANSI"},
        {"UTF-16BE without mark", EncodeUtf16BE(script), L"ANSI"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + EncodeUtf8(script), L"ANSI"},
        {"UTF-8 by setting", EncodeUtf8(script), L"UTF-8"},
        {"UTF-32LE with mark", utf32, L"ANSI"},
    };
    for (const auto& c : cases) {
        std::vector<TScriptValue> values;
        EXPECT_TRUE(ParseSettingsScript(DecodeSettingsScript(c.bytes, c.songEncoding), values)) << c.what;
        EXPECT_EQ(values, expected) << c.what;
    }
    // Without a mark and with another encoding setting, bytes are "ANSI".
    std::vector<TScriptValue> values;
    // The setting is matched with its case, so "utf-8" does not count as "UTF-8". The two bytes of
    // ü, C3 BC, are then read as two characters, and likewise those of ß.
    ASSERT_TRUE(ParseSettingsScript(DecodeSettingsScript(EncodeUtf8(script), L"utf-8"), values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, L"FÃ¼ÃŸe");
    // The text ends at its first NUL.
    values.clear();
    // The length of 10 is given because a string built from the literal alone would stop at its
    // leading NUL. If the decoder read past that NUL, the value c would be found too and the count
    // would be 2.
    ASSERT_TRUE(
        ParseSettingsScript(DecodeSettingsScript(EncodeUtf8(kHead + kSection + L"]\r\n\"a\"=\"b\"\r\n") +
                                                     std::string("\0\"c\"=\"d\"\r\n", 10),
                                                 L"UTF-8"),
                            values));
    EXPECT_EQ(values.size(), 1u);
}

// A false result means that the file could not be read or had no header. A header with nothing
// usable after it still gives true. Either way the store must stay the same to the byte.
TEST_F(TSettingsScriptTest, BadScriptsLoseNothing)
{
    {
        TCXPrefs prefs;
        prefs.Load();
        // The stored 5 differs from the 1 in the script without a header, so an import that took
        // that value would change the file.
        prefs.maxCapo = 5;
        prefs.Save();
    }
    const std::string stored = StoreBytes();
    const struct
    {
        const char* what;
        std::string bytes;
        bool result;
    } cases[] = {
        {"empty file", "", false},
        {"no header",
         "REGEDIT4\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix]\r\n\"Max Capo\"=dword:1\r\n", false},
        {"binary garbage", std::string("\x00\x01\x02\xFF\xFE\x00[\"=\x80\x81", 11), false},
        {"foreign section",
         "\xFF\xFE" + EncodeUtf16LE(kHead + L"[HKEY_CURRENT_USER\\Software\\Other]\r\n\"a\"=\"b\"\r\n"),
         true},
        {"only a header", "\xFF\xFE" + EncodeUtf16LE(kHead), true},
        {"default-value line first", "\xFF\xFE" + EncodeUtf16LE(kHead + kSection + L"]\r\n@=\"x\"\r\n"),
         true},
        {"truncated font",
         "\xFF\xFE" +
             EncodeUtf16LE(kHead + kSection + L"\\Printer]\r\n\"LogFont Title\"=hex:b4,00,00,\\\r\n"),
         true},
    };
    // The store is not reset between cases, so each one also runs on whatever the earlier ones
    // left. The truncated font must be dropped whole, as a partly written one would change the
    // bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(ImportSettings(WriteScript("bad.reg", c.bytes)), c.result) << c.what;
        EXPECT_EQ(StoreBytes(), stored) << c.what;
    }
    EXPECT_FALSE(ImportSettings(ScriptPath("does-not-exist.reg")));
    EXPECT_EQ(StoreBytes(), stored);
}

// The record in memory is ahead of the store here. A load that simply reread the store would bring
// the script's values in but throw away the unsaved ones.
TEST_F(TSettingsScriptTest, LoadSettingsFileKeepsWhatTheScriptDoesNotName)
{
    TCXPrefs prefs;
    prefs.Load();
    prefs.maxCapo = 3;                    // changed but not yet saved
    prefs.SetDataValue(L"mine", L"kept"); // likewise
    const TPath script =
        WriteScript("partial.reg", kHead + kSection + L"\\Printer]\r\n\"Songs per Page\"=dword:00000004\r\n" +
                                       kSection + L"\\KeyValue]\r\n\"theirs\"=\"added\"\r\n");
    ASSERT_TRUE(LoadSettingsFile(prefs, script));
    // The values named by the script arrive in the same record, next to the two unsaved changes
    // checked below.
    EXPECT_EQ(prefs.songsPerPage, 4);
    EXPECT_EQ(prefs.maxCapo, 3);
    EXPECT_EQ(prefs.GetDataValue(L"mine"), L"kept");
    EXPECT_EQ(prefs.GetDataValue(L"theirs"), L"added");

    // 1 differs from the 4 just loaded, so a failed load that still refreshed the record from the
    // earlier import would be noticed.
    prefs.songsPerPage = 1;
    EXPECT_FALSE(LoadSettingsFile(prefs, ScriptPath("does-not-exist.reg")));
    EXPECT_EQ(prefs.songsPerPage, 1);
}

} // namespace
