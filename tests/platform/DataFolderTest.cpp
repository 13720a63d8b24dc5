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
        m_root =
            fs::temp_directory_path() /
            ("cx-datafolder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::wstring Wide(const fs::path& path) const { return path.wstring(); }

    fs::path m_root;
};

TEST_F(DataFolder, InstalledProgramFindsThePrefixShareFolder)
{
    fs::create_directories(m_root / "usr/bin");
    fs::create_directories(m_root / "usr/share/cantabrix/help");
    EXPECT_EQ(FindDataFolderFrom(Wide(m_root / "usr/bin"), L"help"),
              Wide(m_root / "usr/share/cantabrix/help"));
    // Only what is there is found.
    EXPECT_EQ(FindDataFolderFrom(Wide(m_root / "usr/bin"), L"examples"), L"");
}

TEST_F(DataFolder, BuildTreeProgramFindsTheBuildFolderShareFolder)
{
    fs::create_directories(m_root / "build/app/cx02");
    fs::create_directories(m_root / "build/share/cantabrix/examples");
    EXPECT_EQ(FindDataFolderFrom(Wide(m_root / "build/app/cx02/"), L"examples"),
              Wide(m_root / "build/share/cantabrix/examples"));
}

TEST_F(DataFolder, LooksOnlyAFewFoldersUp)
{
    fs::create_directories(m_root / "a/b/c/d/e");
    fs::create_directories(m_root / "share/cantabrix/help");
    EXPECT_EQ(FindDataFolderFrom(Wide(m_root / "a/b/c"), L"help"), Wide(m_root / "share/cantabrix/help"));
    EXPECT_EQ(FindDataFolderFrom(Wide(m_root / "a/b/c/d/e"), L"help"), L"");
    EXPECT_EQ(FindDataFolderFrom(L"", L"help"), L"");
    EXPECT_EQ(FindDataFolderFrom(L"/", L"no-such-folder-here"), L"");
}

TEST_F(DataFolder, ThisBuildTreeHoldsTheExamples)
{
    const std::wstring examples = FindDataFolder(L"examples");
    ASSERT_FALSE(examples.empty());
    EXPECT_TRUE(fs::exists(fs::path(examples) / "demo.sgb"));
}

} // namespace
