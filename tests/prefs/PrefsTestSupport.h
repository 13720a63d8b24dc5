#pragma once

// Shared helpers of the settings tests: a fresh settings file per test and
// direct access to the stored values.

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

class TFreshSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test main points CANTABRIX_HOME at a temporary folder; never
        // clear a real user's settings.
        ASSERT_NE(std::getenv("CANTABRIX_HOME"), nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(TRegHive::DefaultFile()).parent_path(), ignored);
    }

    // Changes the stored settings as another program (or an older version)
    // would have left them.
    static void EditStore(const std::function<void(TRegKey& product)>& edit)
    {
        TRegHive hive;
        hive.Load();
        edit(hive.Root().CreateKey(kProductKeyPath));
        ASSERT_TRUE(hive.Save());
    }

    static TRegHive StoredHive()
    {
        TRegHive hive;
        EXPECT_TRUE(hive.Load());
        return hive;
    }
};
