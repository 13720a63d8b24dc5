#pragma once

#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>

// Holder of one process-wide object, created on first use.
//
// Creation happens under the holder's own lock, and the object is published
// only after it is completely built (for the settings: after Load), so a
// thread that finds the object never sees it half-initialised. Once
// published, Instance() takes no lock at all.
//
// A type that needs more than default construction before it may be seen by
// other threads declares `static std::unique_ptr<T> CreateSingleton();`;
// otherwise the object is default-constructed.
//
// The object lives until static destruction at program exit.
template <class T> class TSingleton
{
public:
    static T& Instance()
    {
        if (T* object = sPublished.load(std::memory_order_acquire))
            return *object;
        std::lock_guard<std::mutex> guard(sCreationLock);
        if (T* object = sPublished.load(std::memory_order_relaxed))
            return *object;
        sHolder.mObject = Create();
        sPublished.store(sHolder.mObject.get(), std::memory_order_release);
        return *sHolder.mObject;
    }

    virtual ~TSingleton() { sPublished.store(nullptr, std::memory_order_release); }

    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

private:
    constexpr TSingleton() = default;

    static std::unique_ptr<T> Create()
    {
        if constexpr (requires {
                          {
                              T::CreateSingleton()
                              } -> std::convertible_to<std::unique_ptr<T>>;
                      })
            return T::CreateSingleton();
        else
            return std::make_unique<T>();
    }

    std::unique_ptr<T> mObject;

    static inline std::atomic<T*> sPublished{nullptr};
    static inline std::mutex sCreationLock;
    static TSingleton sHolder;
};

template <class T> TSingleton<T> TSingleton<T>::sHolder;
