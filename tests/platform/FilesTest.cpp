/*
 * Checks where the configuration, documents, songs, temporary and program folders are found, and
 * how files are examined and temporary ones created. The folder functions answer from environment
 * variables, so tests change those through a guard that restores them when it goes out of scope.
 * The fixture gives each test an empty folder of its own, named after the test, below the home
 * override.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class TEnvGuard
{
public:
    void Set(const char* name, const char* value)
    {
        // Only the first change of a name saves its value. A second Set would otherwise record the
        // test's own value as the one to restore.
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name);
            // An unset variable is remembered as nullopt, apart from one that was set to an empty
            // text.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests see the old
    // environment.
    ~TEnvGuard()
    {
        for (const auto& [name, value] : mSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mHome = std::getenv("CANTABRIX_HOME");
        mDir = fs::path(mHome) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    std::string mHome;
    fs::path mDir;
};

TEST_F(Files, FoldersUnderTheOverride)
{
    // Widens byte by byte, which is right only while the path is plain ASCII.
    const std::wstring home(mHome.begin(), mHome.end());
    EXPECT_EQ(ConfigFolder(), home + L"/config");
    EXPECT_EQ(DocumentsFolder(), home + L"/Documents");
    EXPECT_EQ(DefaultSongsFolder(), home + L"/Documents/Cantabrix Songs");

    TEnvGuard env;
    // A slash at the end of the override must not be doubled in the result.
    env.Set("CANTABRIX_HOME", (mHome + "/").c_str());
    EXPECT_EQ(ConfigFolder(), home + L"/config");
}

TEST_F(Files, FoldersOfTheDesktop)
{
    TEnvGuard env;
    const std::string home = (mDir / "home").string();
    const std::wstring whome = (mDir / "home").wstring();
    // With the override gone, the folders come from HOME and the XDG variables.
    env.Set("CANTABRIX_HOME", nullptr);
    env.Set("HOME", home.c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);

    EXPECT_EQ(ConfigFolder(), whome + L"/.config");
    EXPECT_EQ(DocumentsFolder(), whome + L"/Documents");
    EXPECT_EQ(DefaultSongsFolder(), whome + L"/Documents/Cantabrix Songs");

    // A relative value counts as unset, so the folder falls back to ".config" in the home folder.
    env.Set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(ConfigFolder(), whome + L"/.config");
    const std::string xdg = (mDir / "xdg").string();
    env.Set("XDG_CONFIG_HOME", xdg.c_str());
    EXPECT_EQ(ConfigFolder(), (mDir / "xdg").wstring());

    fs::create_directories(mDir / "xdg");
    // An accepted entry has $HOME expanded, backslash escapes undone, UTF-8 decoded and a slash at
    // its end dropped. Commented-out and relative entries fall back to "Documents" in the home
    // folder, and so does $HOMEWORK, which merely begins like $HOME.
    struct
    {
        const char* line;
        std::wstring expected;
    } const cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", whome + L"/Dokumente"},
        {"  XDG_DOCUMENTS_DIR=\"/srv/docs/\"", L"/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", whome + L"/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/caf\xC3\xA9\"", whome + L"/caf\x00E9"},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"", whome + L"/Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative\"", whome + L"/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK\"", whome + L"/Documents"},
    };
    for (const auto& c : cases) {
        // The unnamed stream truncates the file and closes it at the end of this statement, so the
        // next line reads exactly this case.
        std::ofstream(mDir / "xdg" / "user-dirs.dirs")
            << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << c.line << "\n";
        EXPECT_EQ(DocumentsFolder(), c.expected) << c.line;
    }
}

TEST_F(Files, StatFile)
{
    TFileStatus status;
    EXPECT_FALSE(StatFile((mDir / "missing").string(), status));
    EXPECT_FALSE(status.exists);
    EXPECT_FALSE(StatFile(std::string(), status));

    std::ofstream(mDir / "f") << "hello";
    ASSERT_TRUE(StatFile((mDir / "f").string(), status));
    EXPECT_TRUE(status.exists);
    EXPECT_TRUE(status.isRegular);
    EXPECT_FALSE(status.isDirectory);
    EXPECT_EQ(status.size, 5u);
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = {{1100000000, 0}, {1234567890, 42}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (mDir / "f").c_str(), times, 0), 0);
    ASSERT_TRUE(StatFile((mDir / "f").string(), status));
    EXPECT_EQ(status.mtime, 1234567890);
    EXPECT_EQ(status.mtimeNsec, 42);
    EXPECT_EQ(status.atime, 1100000000);

    // An open file gives the same record as its name.
    TFileStatus opened;
    const int fd = ::open((mDir / "f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(StatOpenFile(fd, opened));
    ::close(fd);
    EXPECT_EQ(
        std::tie(opened.exists, opened.isRegular, opened.size, opened.mtime, opened.mtimeNsec, opened.mode),
        std::tie(status.exists, status.isRegular, status.size, status.mtime, status.mtimeNsec, status.mode));
    // The record still holds the good file from above; a failed call has to reset it.
    EXPECT_FALSE(StatOpenFile(-1, opened));
    EXPECT_FALSE(opened.exists);

    ASSERT_TRUE(StatFile(mDir.wstring(), status));
    EXPECT_TRUE(status.isDirectory);
    EXPECT_FALSE(status.isRegular);
}

TEST_F(Files, TempFilesAreCreatedInTmpdir)
{
    TEnvGuard env;
    env.Set("TMPDIR", mDir.c_str());
    EXPECT_EQ(TempFolder(), mDir.string());
    std::string path;
    ASSERT_TRUE(CreateTempFile("cx", path));
    EXPECT_EQ(fs::path(path).parent_path(), mDir);
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 2), "cx");
    EXPECT_TRUE(fs::is_regular_file(path));
    std::string second;
    ASSERT_TRUE(CreateTempFile("cx", second));
    // The same prefix twice must give two different files.
    EXPECT_NE(second, path);

    std::wstring wide;
    // The accented prefix has to come out in the file system's encoding for the file to be found
    // again.
    ASSERT_TRUE(CreateTempFile(std::wstring_view(L"s\x00E9"), wide));
    EXPECT_TRUE(fs::is_regular_file(NativePath(wide)));

    // An empty TMPDIR is treated like an unset one, not as the current folder.
    env.Set("TMPDIR", "");
    EXPECT_EQ(TempFolder(), "/tmp");
    // A missing temporary folder is not created; the call fails.
    env.Set("TMPDIR", (mDir / "no" / "such").c_str());
    EXPECT_FALSE(CreateTempFile("cx", path));
}

TEST_F(Files, ProgramFolderHoldsTheRunningProgram)
{
    const std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "cx_test_platform"));
    EXPECT_EQ(ProgramDataFolder(), folder); // not installed in a bin folder
    EXPECT_EQ(FallbackSongsFolder(), folder + L"/Songs");
}

} // namespace
