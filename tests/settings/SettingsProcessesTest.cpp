// Two programs changing the settings at the same time, as the main window, the
// importer and the command-line tool do: every change either one makes
// survives the other's.

#include "settings/core/SettingsScript.h"

#include "platform/Codepage.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "prefs/CXPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 120;
const std::wstring kProduct = L"SOFTWARE\\Quillfen\\Cantabrix";

// Runs body in a child process; the child's exit status is body's result.
pid_t Spawn(bool (*body)(const fs::path&), const fs::path& folder)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body(folder) ? 0 : 1);
    return pid;
}

bool ExitedCleanly(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Imports a script naming one new value each round, and starts a fresh store
// (the first-run Load, which adds the subkeys it misses) after removing one.
bool Importer(const fs::path& folder)
{
    for (int i = 0; i < kRounds; ++i) {
        const fs::path script = folder / "round.reg";
        const std::wstring text = L"Windows Registry Editor Version 5.00\r\n\r\n"
                                  L"[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix]\r\n"
                                  L"\"Imported " +
                                  std::to_wstring(i) + L"\"=\"yes\"\r\n";
        std::ofstream(script, std::ios::binary) << "\xFF\xFE" + EncodeUtf16LE(text);
        if (!ImportSettings(TPath(DecodeUtf8(script.string()))))
            return false;
        TRegHive hive;
        hive.Update([](TRegKey& root) {
            if (TRegKey* product = root.OpenKey(kProduct))
                product->DeleteKey(L"Full Screen");
        });
        TCXPrefs fresh;
        fresh.Load();
    }
    return true;
}

// Each round a program starts, changes one data value and saves its whole
// record: a value lost in between is lost for good.
bool Saver(const fs::path&)
{
    for (int i = 0; i < kRounds; ++i) {
        TCXPrefs prefs;
        prefs.Load();
        prefs.SetDataValue(L"saved" + std::to_wstring(i), L"yes");
        prefs.Save();
    }
    return true;
}

TEST(SettingsProcesses, ImportAndSaveInTwoProcessesLoseNothing)
{
    const fs::path folder = fs::path(std::getenv("CANTABRIX_HOME")) / "two-processes";
    fs::create_directories(folder);
    std::error_code ignored;
    fs::remove(TRegHive::DefaultFile(), ignored);
    {
        TCXPrefs prefs;
        prefs.Load();
        prefs.Save();
    }

    const pid_t importer = Spawn(&Importer, folder);
    const pid_t saver = Spawn(&Saver, folder);
    ASSERT_GT(importer, 0);
    ASSERT_GT(saver, 0);
    EXPECT_TRUE(ExitedCleanly(importer));
    EXPECT_TRUE(ExitedCleanly(saver));

    TRegHive hive;
    ASSERT_TRUE(hive.Load());
    const TRegKey* product = hive.Root().OpenKey(kProduct);
    ASSERT_NE(product, nullptr);
    const TRegKey* keyValue = product->OpenKey(L"KeyValue");
    ASSERT_NE(keyValue, nullptr);
    int lostImports = 0;
    int lostSaves = 0;
    for (int i = 0; i < kRounds; ++i) {
        std::wstring value;
        if (!product->QueryString(L"Imported " + std::to_wstring(i), value))
            ++lostImports;
        if (!keyValue->QueryString(L"saved" + std::to_wstring(i), value))
            ++lostSaves;
    }
    EXPECT_EQ(lostImports, 0);
    EXPECT_EQ(lostSaves, 0);
    EXPECT_NE(product->OpenKey(L"Full Screen"), nullptr);
}

} // namespace
