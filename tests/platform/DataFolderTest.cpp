/*
 * Checks the search for a named data folder, which starts at a program's folder and climbs through
 * its parents looking for the shared data folder. Each test builds a small tree under its own
 * temporary root, so results do not depend on what is installed.
 */
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class DataFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot =
            fs::temp_directory_path() /
            ("cx-datafolder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since a stray folder could be
        // found by mistake.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override { fs::remove_all(mRoot); }

    std::wstring Wide(const fs::path& path) const { return path.wstring(); }

    fs::path mRoot;
};

TEST_F(DataFolder, InstalledProgramFindsThePrefixShareFolder)
{
    fs::create_directories(mRoot / "usr/bin");
    fs::create_directories(mRoot / "usr/share/cantabrix/help");
    EXPECT_EQ(FindDataFolderFrom(Wide(mRoot / "usr/bin"), L"help"), Wide(mRoot / "usr/share/cantabrix/help"));
    // Only what is there is found.
    EXPECT_EQ(FindDataFolderFrom(Wide(mRoot / "usr/bin"), L"examples"), L"");
}

TEST_F(DataFolder, BuildTreeProgramFindsTheBuildFolderShareFolder)
{
    fs::create_directories(mRoot / "build/app/cx02");
    fs::create_directories(mRoot / "build/share/cantabrix/examples");
    // The start folder may end in a slash.
    EXPECT_EQ(FindDataFolderFrom(Wide(mRoot / "build/app/cx02/"), L"examples"),
              Wide(mRoot / "build/share/cantabrix/examples"));
}

TEST_F(DataFolder, LooksOnlyAFewFoldersUp)
{
    fs::create_directories(mRoot / "a/b/c/d/e");
    fs::create_directories(mRoot / "share/cantabrix/help");
    // The root is three folders above "a/b/c" and is reached; it is five above "a/b/c/d/e" and is
    // not.
    EXPECT_EQ(FindDataFolderFrom(Wide(mRoot / "a/b/c"), L"help"), Wide(mRoot / "share/cantabrix/help"));
    EXPECT_EQ(FindDataFolderFrom(Wide(mRoot / "a/b/c/d/e"), L"help"), L"");
    EXPECT_EQ(FindDataFolderFrom(L"", L"help"), L"");
    // The root has no parent, so the climb has to end there.
    EXPECT_EQ(FindDataFolderFrom(L"/", L"no-such-folder-here"), L"");
}

TEST_F(DataFolder, ThisBuildTreeHoldsTheExamples)
{
    const std::wstring examples = FindDataFolder(L"examples");
    // Stops here on an empty result, which would otherwise make the path below relative to the
    // current folder.
    ASSERT_FALSE(examples.empty());
    EXPECT_TRUE(fs::exists(fs::path(examples) / "demo.sgb"));
}

} // namespace
