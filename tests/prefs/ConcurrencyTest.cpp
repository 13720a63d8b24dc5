// The singleton publishes only complete objects; the store can be saved on
// one thread while others take snapshots and use the data values.

#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

#include "PrefsTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs code from several threads at once and checks what each thread saw. In the first test eight
// threads ask for one singleton whose creation takes 50 ms, and gCreations counts how often it was
// built. In the second, one thread changes, saves and reloads the preferences twenty times, then
// sets the stop flag that ends the other thread's loop of snapshots and data values.
std::atomic<int> gCreations{0};

struct TSlowObject
{
    int value = 0;

    // Stands in for a long Load: a thread that sees the object early would
    // see value 0.
    static std::unique_ptr<TSlowObject> CreateSingleton()
    {
        ++gCreations;
        auto object = std::make_unique<TSlowObject>();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        object->value = 42;
        return object;
    }
};

TEST(TSingletonTest, CreatesOnceAndPublishesOnlyWhenComplete)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the results are read after the joins, so the
    // vectors need no lock.
    std::vector<int> seen(8, -1);
    std::vector<TSlowObject*> objects(8, nullptr);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            TSlowObject& object = TSingleton<TSlowObject>::Instance();
            seen[i] = object.value;
            objects[i] = &object;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(gCreations.load(), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[i], 42);
        EXPECT_EQ(objects[i], objects[0]);
    }
}

using TPrefsThreadsTest = TFreshSettingsTest;

TEST_F(TPrefsThreadsTest, SnapshotsAndDataValuesWhileSaving)
{
    TCXPrefs prefs;
    prefs.Load();
    std::atomic<bool> stop{false};
    std::thread saver([&] {
        for (int i = 0; i < 20; ++i) {
            {
                // The inner scope releases the lock before Save and Load run.
                const auto lock = prefs.Lock();
                prefs.maxCapo = int8_t(i % 10);
                prefs.footer = L"footer " + std::to_wstring(i);
            }
            prefs.Save();
            prefs.Load();
        }
        stop = true;
    });
    std::thread reader([&] {
        int n = 0;
        while (!stop) {
            const TCXPrefValues snapshot = prefs.Snapshot();
            // The second text allows for a snapshot taken before the saver's first assignment.
            EXPECT_TRUE(snapshot.footer.rfind(L"footer", 0) == 0 || snapshot.footer == L"%l%A %r%G");
            prefs.SetDataValue(L"reader", std::to_wstring(n++));
            // to_wstring gives at least one digit, so an empty result would mean the value set
            // just before is gone.
            EXPECT_FALSE(prefs.GetDataValue(L"reader").empty());
        }
    });
    saver.join();
    reader.join();
}

} // namespace
