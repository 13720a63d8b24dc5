/*
 * Checks the settings store from the inside out: a tree of keys with typed values in memory, the
 * text it is turned into, and the file that holds that text. A hive owns the root key; Serialize
 * and Parse turn the tree into text and back, and Save, Load and Update carry it to and from disk.
 * The file tests fork real processes that die or write at the same moment, because the store has
 * to show one complete state at all times. Damaged input reads as an empty tree, and the damaged
 * file is kept under another name once it is replaced.
 */
#include "platform/Registry.h"

#include "platform/Codepage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes ints so that character literals and numbers can be mixed in one list without narrowing
// errors.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (const int b : list)
        out.push_back(std::uint8_t(b));
    return out;
}

std::vector<std::wstring> SubKeyNames(const TRegKey& key)
{
    std::vector<std::wstring> names;
    // An index past the last key gives null, which ends the loop.
    for (std::size_t i = 0; const TRegKey* sub = key.SubKey(i); ++i)
        names.push_back(sub->Name());
    return names;
}

std::vector<std::wstring> ValueNames(const TRegKey& key)
{
    std::vector<std::wstring> names;
    for (std::size_t i = 0; const TRegValue* value = key.Value(i); ++i)
        names.push_back(value->name);
    return names;
}

TEST(RegistryKey, KeysAreFoundWithoutRegardToCaseAndEnumeratedSorted)
{
    TRegKey root;
    // Missing keys along the path are created on the way.
    TRegKey& product = root.CreateKey(L"Software\\Quillfen\\Cantabrix");
    // Addresses are compared: both spellings must reach the very same key, not an equal one.
    EXPECT_EQ(root.OpenKey(L"SOFTWARE\\quillfen\\CANTABRIX"), &product);
    EXPECT_EQ(&root.CreateKey(L"software\\QUILLFEN\\cantabrix"), &product);
    EXPECT_EQ(product.Name(), L"Cantabrix"); // the case it was created with
    // Extra backslashes at the start, in the middle or at the end are skipped, and an empty path
    // means the key itself.
    EXPECT_EQ(root.OpenKey(L"\\Software\\\\Quillfen\\Cantabrix\\"), &product);
    EXPECT_EQ(root.OpenKey(L""), &root);
    EXPECT_EQ(root.OpenKey(L"Software\\Nobody"), nullptr);

    for (const wchar_t* name : {L"Printer", L"import", L"Full Screen", L"HTML", L"KeyValue", L"\x00C9tude"})
        product.CreateKey(name);
    // The order ignores case, so "import" falls between "HTML" and "KeyValue". The accented name
    // comes after all ASCII ones rather than next to E.
    EXPECT_EQ(SubKeyNames(product), (std::vector<std::wstring>{L"Full Screen", L"HTML", L"import",
                                                               L"KeyValue", L"Printer", L"\x00C9tude"}));
    EXPECT_NE(product.OpenKey(L"\x00E9TUDE"), nullptr); // non-ASCII letters fold too
    // Six keys were created, so index 6 is the first past the end.
    EXPECT_EQ(product.SubKey(6), nullptr);
}

TEST(RegistryKey, ValuesKeepTheOrderTheyWereFirstSet)
{
    TRegKey key;
    key.SetString(L"b", L"1");
    key.SetDword(L"a", 2);
    key.SetString(L"c", L"3");
    key.SetDword(L"B", 4); // same value, new case and type: keeps its place and its name
    EXPECT_EQ(ValueNames(key), (std::vector<std::wstring>{L"b", L"a", L"c"}));
    EXPECT_EQ(key.QueryValue(L"b")->type, REG_DWORD);

    EXPECT_TRUE(key.DeleteValue(L"A"));
    // The first call already removed it, though it spelled the name in the other case.
    EXPECT_FALSE(key.DeleteValue(L"a"));
    // A deleted value loses its place: set again, it goes to the end.
    key.SetDword(L"a", 5);
    EXPECT_EQ(ValueNames(key), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    EXPECT_EQ(key.Value(3), nullptr);
}

TEST(RegistryKey, DeleteKeyRemovesTheWholeBranch)
{
    TRegKey root;
    // Creates A and A\B as well, so the deletion below removes B together with C and leaves A\D
    // alone.
    root.CreateKey(L"A\\B\\C").SetString(L"x", L"y");
    root.CreateKey(L"A\\D");
    EXPECT_TRUE(root.DeleteKey(L"a\\b"));
    EXPECT_EQ(root.OpenKey(L"A\\B\\C"), nullptr);
    EXPECT_NE(root.OpenKey(L"A\\D"), nullptr);
    EXPECT_FALSE(root.DeleteKey(L"A\\B"));
    // An empty path names the key itself, and a key cannot delete itself.
    EXPECT_FALSE(root.DeleteKey(L""));
    // Deleting and creating again gives an empty key (the settings store rewrites "KeyValue" this way).
    root.CreateKey(L"A\\D").SetString(L"old", L"v");
    EXPECT_TRUE(root.DeleteKey(L"A\\D"));
    EXPECT_EQ(root.CreateKey(L"A\\D").ValueCount(), 0u);
}

TEST(RegistryKey, TypedValues)
{
    TRegKey key;
    key.SetString(L"s", L"Ab\x1F600");
    // Strings are stored as UTF-16 with the low byte first and a zero unit at the end. U+1F600
    // needs two units: less 0x10000 it is 0xF600, which gives D83D and DE00, stored as 3D D8 00
    // DE.
    EXPECT_EQ(key.QueryValue(L"s")->data, Bytes({'A', 0, 'b', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
    std::wstring text;
    EXPECT_TRUE(key.QueryString(L"S", text));
    EXPECT_EQ(text, L"Ab\x1F600");

    key.SetDword(L"d", 0x01020304);
    // Numbers are stored with the low byte first, whatever the machine's own order.
    EXPECT_EQ(key.QueryValue(L"d")->data, Bytes({4, 3, 2, 1}));
    std::uint32_t number = 0;
    EXPECT_TRUE(key.QueryDword(L"d", number));
    EXPECT_EQ(number, 0x01020304u);
    // Reading text checks the type, unlike reading a number.
    EXPECT_FALSE(key.QueryString(L"d", text));

    // Four bytes of any type read as a number; other sizes do not.
    key.SetString(L"one", L"1");
    EXPECT_TRUE(key.QueryDword(L"one", number));
    // "1" with its terminator is the four bytes 31 00 00 00, which read as 0x31. "yes" takes eight
    // bytes and is refused.
    EXPECT_EQ(number, 0x31u);
    key.SetString(L"yes", L"yes");
    EXPECT_FALSE(key.QueryDword(L"yes", number));

    key.SetBinary(L"b", Bytes({9, 8}));
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(key.QueryBinary(L"b", data));
    EXPECT_EQ(data, Bytes({9, 8}));
    EXPECT_EQ(key.QueryValue(L"b")->type, REG_BINARY);
    EXPECT_FALSE(key.QueryBinary(L"none", data));

    // Text stops at the first zero unit, as a reader of REG_SZ data sees it.
    key.SetValue(L"z", REG_SZ, Bytes({'a', 0, 0, 0, 'b', 0}));
    EXPECT_TRUE(key.QueryString(L"z", text));
    EXPECT_EQ(text, L"a");
}

// Every value the store could meet, including ones no settings text would hold.
TRegHive TrickyHive()
{
    TRegHive hive;
    TRegKey& root = hive.Root();
    root.SetString(L"at root", L"r");
    TRegKey& product = root.CreateKey(kProductKeyPath);
    product.SetString(L"Songs Path", L"C:\\Songs\\");
    product.SetString(L"quote \"and\" \\ backslash", L"\"quoted\" \\\\server\\x \\\"");
    product.SetString(L"lines", L"one\ntwo\r\nthree\rfour\tfive");
    product.SetString(L"unicode", L"\x00E9\x4E2D\x1F3B8 \x200F\xFEFF\x2028");
    // The length is given because the text holds a zero, at which a plain literal would end.
    product.SetString(L"controls", std::wstring(L"a\0b\x01\x7F\x85", 6));
    product.SetString(L"empty", L"");
    product.SetString(L"", L"the default value");
    // SetString would add a terminator, so these raw forms are set as bytes: no terminator, half a
    // unit at the end, and a surrogate without its partner.
    product.SetValue(L"no terminator", REG_SZ, Bytes({'h', 0, 'i', 0}));
    product.SetValue(L"odd length", REG_SZ, Bytes({'h', 0, 'i'}));
    product.SetValue(L"lone surrogate", REG_SZ, Bytes({0x00, 0xD8, 0, 0}));
    product.SetValue(L"no bytes", REG_SZ, {});
    product.SetDword(L"Max Capo", 0xFFFFFFFF);
    product.SetValue(L"short dword", REG_DWORD, Bytes({1, 2, 3}));
    product.SetBinary(L"empty binary", {});
    // All 256 byte values, so none can get lost in the text form.
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b)
        all.push_back(std::uint8_t(b));
    product.SetBinary(L"LogFont Title", all);
    product.SetValue(L"multi", REG_MULTI_SZ, Bytes({'a', 0, 0, 0, 0, 0}));
    product.SetValue(L"odd type", 0xFFFFFFFF, Bytes({1}));
    product.SetValue(L"none", REG_NONE, {});
    // Names must survive as well: this one holds half a surrogate pair and a number just above the
    // last Unicode code point.
    product.SetString(std::wstring{L'n', wchar_t(0xDC00), wchar_t(0x110000), L'm'}, L"odd name");
    product.CreateKey(L"Printer").SetDword(L"Songs per Page", 2);
    product.CreateKey(L"KeyValue"); // empty keys survive
    // Brackets, quotes, a line end and an equals sign all have a meaning in the text format and
    // need escaping in a name.
    product.CreateKey(L"Name [with] \"odd\" chars\n=");
    return hive;
}

TEST(RegistryText, EveryValueRoundTripsExactly)
{
    const TRegHive hive = TrickyHive();
    const std::string text = hive.Serialize();
    TRegHive back;
    ASSERT_TRUE(back.Parse(text)) << text;
    EXPECT_TRUE(back.Root() == hive.Root()) << text;
    // Writing the tree that was read back must give the same text again, byte for byte.
    EXPECT_EQ(back.Serialize(), text);
    // Lists the names in the order they are enumerated, so a change of order would show here.
    EXPECT_EQ(ValueNames(*back.Root().OpenKey(kProductKeyPath)),
              ValueNames(*hive.Root().OpenKey(kProductKeyPath)));
}

TEST(RegistryText, FileFormat)
{
    TRegHive hive;
    TRegKey& product = hive.Root().CreateKey(L"Software\\Quillfen\\Cantabrix");
    product.SetString(L"Songs Path", L"C:\\Songs \"x\"");
    product.SetDword(L"Max Capo", 7);
    product.CreateKey(L"Printer").SetBinary(L"Color Title", Bytes({1, 0x2b, 3, 0}));
    product.SetValue(L"Other", REG_EXPAND_SZ, Bytes({'%', 0, 0, 0}));
    // Parent keys get a line even when they hold no values. Values come before subkeys: "Other"
    // was set after "Printer" was created and is still written first. Types without a form of
    // their own are written as hex with the type number in parentheses.
    const std::string expected = "Cantabrix settings, format 1\n"
                                 "[\"Software\"]\n"
                                 "[\"Software\\\\Quillfen\"]\n"
                                 "[\"Software\\\\Quillfen\\\\Cantabrix\"]\n"
                                 "\"Songs Path\"=\"C:\\\\Songs \\\"x\\\"\"\n"
                                 "\"Max Capo\"=dword:00000007\n"
                                 "\"Other\"=hex(2):25,00,00,00\n"
                                 "[\"Software\\\\Quillfen\\\\Cantabrix\\\\Printer\"]\n"
                                 "\"Color Title\"=hex:01,2b,03,00\n"
                                 "end\n";
    EXPECT_EQ(hive.Serialize(), expected);

    std::string crlf;
    for (const char c : expected) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    TRegHive back;
    ASSERT_TRUE(back.Parse(crlf)); // a file passed through a Windows editor still reads
    EXPECT_TRUE(back.Root() == hive.Root());
}

TEST(RegistryText, DamagedTextReadsAsNoValues)
{
    // Sound apart from the missing end line, so most cases below fail for the one thing they add.
    const std::string head = "Cantabrix settings, format 1\n[\"K\"]\n";
    // Numbers need exactly eight hex digits and bytes exactly two, in lower case, with no comma
    // left over. Nothing but blank lines may follow the end line. Empty text is refused here,
    // although loading an empty file is not an error.
    const std::string cases[] = {
        "",
        "Cantabrix settings, format 2\nend\n",
        head,                                                        // truncated: no end line
        head + "\"x\"=dword:00000001\n",                             // truncated after a value
        "Cantabrix settings, format 1\n\"x\"=dword:00000001\nend\n", // value outside a key
        head + "\"x\"=dword:0000001\nend\n",
        head + "\"x\"=dword:000000011\nend\n",
        head + "\"x\"=hex:0,1\nend\n",
        head + "\"x\"=hex:AB\nend\n",
        head + "\"x\"=hex:ab,\nend\n",
        head + "\"x\"=hex():ab\nend\n",
        head + "\"x\"=hex(123456789):ab\nend\n",
        head + "\"\\q\"=dword:00000001\nend\n",
        head + "\"\\u{}\"=dword:00000001\nend\n",
        head + "\"x=dword:00000001\nend\n",
        head + "\"x\"=\"abc\" tail\nend\n",
        head + "\"x\"=sz:abc\nend\n",
        head + "x=dword:00000001\nend\n",
        head + "[\"unterminated]\nend\n",
        head + "end\nmore\n",
        head + "\"caf\xE9\"=dword:00000001\nend\n", // not UTF-8
    };
    for (const std::string& text : cases) {
        // Starts out filled, so the check below proves that a failed parse empties the hive and
        // does not leave old or half-read values.
        TRegHive hive = TrickyHive();
        EXPECT_FALSE(hive.Parse(text)) << text;
        EXPECT_TRUE(hive.Root() == TRegKey()) << text;
    }
    TRegHive hive;
    // Blank lines are allowed, also after the end line, and "hex:" with nothing behind it is a
    // value of no bytes.
    EXPECT_TRUE(hive.Parse(head + "\n\"x\"=hex:\nend\n\n"));
    EXPECT_EQ(hive.Root().OpenKey(L"K")->QueryValue(L"x")->data.size(), 0u);
}

class RegistryFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* home = std::getenv("CANTABRIX_HOME");
        ASSERT_NE(home, nullptr);
        mDir = fs::path(home) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mDir);
        // The folder "sub" is not created here; saving has to do that.
        mFile = (mDir / "sub" / "settings.reg").string();
    }

    // The number is repeated in the first value, in every byte of the block values and in the last
    // one. A file mixed from two states would therefore equal neither.
    static TRegHive StateHive(int which, int size)
    {
        TRegHive hive;
        TRegKey& key = hive.Root().CreateKey(kProductKeyPath);
        key.SetDword(L"which", std::uint32_t(which));
        for (int i = 0; i < size; ++i)
            key.SetBinary(L"value " + std::to_wstring(i),
                          std::vector<std::uint8_t>(100, std::uint8_t(which)));
        key.SetDword(L"last", std::uint32_t(which));
        return hive;
    }

    // Which state the file holds: -1 when it does not load, -2 when it is none of them.
    int FileState(const std::vector<TRegHive>& states) const
    {
        TRegHive loaded;
        if (!loaded.Load(mFile))
            return -1;
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (loaded.Root() == states[i].Root())
                return int(i);
        }
        return -2;
    }

    // The folder "sub" must exist already, since the directory iterator throws on a missing one.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(mDir / "sub")) {
            // Searching backwards from position 0 can only match at the start, so this is a test
            // for the prefix.
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    fs::path mDir;
    std::string mFile;
};

TEST_F(RegistryFile, DefaultFileLiesInTheConfigFolder)
{
    EXPECT_EQ(TRegHive::DefaultFile(),
              std::string(std::getenv("CANTABRIX_HOME")) + "/config/Quillfen/Cantabrix/settings.reg");
}

TEST_F(RegistryFile, SaveAndLoad)
{
    TRegHive missing = TrickyHive();
    // The hive was filled before, so this also shows that loading a missing file empties it.
    EXPECT_TRUE(missing.Load(mFile)); // no file yet: no values, and no error
    EXPECT_TRUE(missing.Root() == TRegKey());

    const TRegHive hive = TrickyHive();
    ASSERT_TRUE(hive.Save(mFile)); // creates the folders on the way
    TRegHive loaded;
    ASSERT_TRUE(loaded.Load(mFile));
    EXPECT_TRUE(loaded.Root() == hive.Root());

    // An empty file (nothing was ever written into it) is no damage either.
    std::ofstream(mFile, std::ios::trunc).close();
    EXPECT_TRUE(loaded.Load(mFile));
    EXPECT_TRUE(loaded.Root() == TRegKey());

    std::ofstream(mDir / "blocker") << "a file where a folder should be";
    EXPECT_FALSE(hive.Save((mDir / "blocker" / "settings.reg").string()));
}

TEST_F(RegistryFile, DamagedFileIsKeptBesideBeforeItIsReplaced)
{
    // Damaged in several ways: too few digits, no end line, and a byte that is not UTF-8.
    const std::string garbage = "Cantabrix settings, format 1\n[\"K\"]\n\"x\"=dword:1\x01\xFF";
    fs::create_directories(mDir / "sub");
    std::ofstream(mFile, std::ios::binary) << garbage;

    TRegHive hive;
    EXPECT_FALSE(hive.Load(mFile));
    EXPECT_TRUE(hive.Root() == TRegKey());
    EXPECT_TRUE(FilesStartingWith("settings.reg.damaged-").empty()); // loading alone changes nothing

    const TRegHive state = StateHive(1, 3);
    ASSERT_TRUE(state.Save(mFile));
    const auto kept = FilesStartingWith("settings.reg.damaged-");
    // ASSERT, because the next line takes the first entry of the list.
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept.front(), std::ios::binary);
    // The copy must hold the damaged bytes exactly, including those that are not valid text.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), garbage);
    EXPECT_EQ(FileState({state}), 0);

    ASSERT_TRUE(state.Save(mFile)); // a sound file is replaced without a copy
    EXPECT_EQ(FilesStartingWith("settings.reg.damaged-").size(), 1u);
}

TEST_F(RegistryFile, CrashBeforeTheReplaceLeavesThePreviousFile)
{
    const std::vector<TRegHive> states = {StateHive(1, 50), StateHive(2, 50)};
    ASSERT_TRUE(states[0].Save(mFile));

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The hook is set in the child only, so saves in the parent are not affected.
        SetRegistrySaveHookForTesting([] { _exit(42); });
        states[1].Save(mFile);
        // Reached only if the hook did not run; the different exit code tells the parent. _exit
        // leaves without running the exit handlers and buffers copied from the parent.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42); // the child died with its new file written but not in place

    // The old file still loads whole, and the child's unfinished one lies beside it under its
    // temporary name.
    EXPECT_EQ(FileState(states), 0);
    EXPECT_EQ(FilesStartingWith("settings.reg.cx-").size(), 1u);

    // The next save clears what the dead writer left behind.
    ASSERT_TRUE(states[1].Save(mFile));
    EXPECT_EQ(FileState(states), 1);
    EXPECT_TRUE(FilesStartingWith("settings.reg.cx-").empty());
}

TEST_F(RegistryFile, KilledWriterNeverLeavesAHalfFile)
{
    // 2000 values of 100 bytes come to about 600,000 characters of hex text, which gives the kill
    // time to land in the middle of a save.
    const std::vector<TRegHive> states = {StateHive(1, 2000), StateHive(2, 2000)};
    ASSERT_TRUE(states[0].Save(mFile));
    for (int round = 0; round < 25; ++round) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Saves the two states in turn without end; only the kill stops it.
            for (int i = 0;; ++i)
                states[i % 2].Save(mFile);
        }
        // The wait grows from 500 to 17300 microseconds over the rounds, so the kills hit
        // different stages of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 700));
        // SIGKILL cannot be caught, so the child gets no chance to clean up.
        kill(child, SIGKILL);
        // Waits until the child is gone, so nothing is writing while the file is read.
        waitpid(child, nullptr, 0);
        const int state = FileState(states);
        EXPECT_TRUE(state == 0 || state == 1) << "round " << round << " state " << state;
    }
}

TEST_F(RegistryFile, TwoProcessesSavingAtOnceLeaveOneCompleteState)
{
    const std::vector<TRegHive> states = {StateHive(0, 300), StateHive(1, 300), StateHive(2, 300)};
    // Written before the children start, so the reading loop finds a file from its first pass.
    ASSERT_TRUE(states[0].Save(mFile));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_NE(children[c], -1);
        if (children[c] == 0) {
            bool ok = true;
            // Save stands first in the condition, so one failure is remembered without skipping
            // the saves that follow.
            for (int i = 0; i < 60; ++i)
                ok = states[c + 1].Save(mFile) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    // Read while they write: every load sees one whole state.
    int loads = 0, bad = 0;
    for (int running = 2; running > 0;) {
        const int state = FileState(states);
        ++loads;
        if (state < 0)
            ++bad;
        running = 0;
        // With WNOHANG, waitpid gives 0 while the child runs, its id once when it has ended, and
        // -1 after that, so only running children are counted.
        for (const pid_t child : children)
            running += waitpid(child, nullptr, WNOHANG) == 0 ? 1 : 0;
    }
    EXPECT_EQ(bad, 0) << "of " << loads << " loads";
    // State 0 is no longer possible, since each child has saved over it.
    const int final = FileState(states);
    EXPECT_TRUE(final == 1 || final == 2) << final;
    // Neither writer may leave its temporary file behind.
    EXPECT_TRUE(FilesStartingWith("settings.reg.cx-").empty());
}

TEST_F(RegistryFile, UpdatesFromTwoProcessesAreNotLost)
{
    constexpr int kRounds = 25;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_NE(children[c], -1);
        if (children[c] == 0) {
            bool ok = true;
            for (int i = 0; i < kRounds; ++i) {
                TRegHive hive;
                // Reading, changing and saving must be one step across processes. If both children
                // read 7 and both wrote 8, one update would be lost and the final count would fall
                // short.
                ok = hive.Update(
                         [](TRegKey& root) {
                             TRegKey& key = root.CreateKey(kProductKeyPath);
                             // Stays 0 for the very first update, when the value does not exist
                             // yet.
                             std::uint32_t count = 0;
                             key.QueryDword(L"count", count);
                             key.SetDword(L"count", count + 1);
                         },
                         mFile) &&
                     ok;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        // Both children must be finished before the file is read for the final count.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegHive hive;
    ASSERT_TRUE(hive.Load(mFile));
    std::uint32_t count = 0;
    ASSERT_TRUE(hive.Root().OpenKey(kProductKeyPath)->QueryDword(L"count", count));
    // Two children with 25 updates each make 50.
    EXPECT_EQ(count, 2u * kRounds);
}

TEST_F(RegistryFile, UpdateStartsFromNoValuesWhenTheFileIsDamaged)
{
    fs::create_directories(mDir / "sub");
    std::ofstream(mFile) << "not settings";
    TRegHive hive;
    // Load reports such a file as a failure, whereas Update goes on with an empty tree and
    // succeeds.
    ASSERT_TRUE(hive.Update([](TRegKey& root) { root.SetDword(L"x", 1); }, mFile));
    EXPECT_EQ(hive.Root().ValueCount(), 1u);
    // Updating keeps the damaged file beside the new one, just as saving does.
    EXPECT_EQ(FilesStartingWith("settings.reg.damaged-").size(), 1u);
    TRegHive loaded;
    ASSERT_TRUE(loaded.Load(mFile));
    // After an update, the hive in memory and the file hold the same tree.
    EXPECT_TRUE(loaded.Root() == hive.Root());
}

} // namespace
