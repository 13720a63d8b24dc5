#pragma once

#include <mutex>

// A recursive lock, usable with std::lock_guard / std::unique_lock.
// Recursive because Save may be called by code that already holds the
// store lock while it assigns members.
class TCriticalSection
{
public:
    TCriticalSection() = default;
    virtual ~TCriticalSection() = default;

    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    void lock() { mMutex.lock(); }
    bool try_lock() { return mMutex.try_lock(); }
    void unlock() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};
