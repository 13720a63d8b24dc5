#pragma once

// An open file descriptor that is closed when its owner goes, however the
// owner's scope is left.

#include <unistd.h>

class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd = -1) noexcept : mFd(fd) {}
    TFileDescriptor(TFileDescriptor&& other) noexcept : mFd(other.Release()) {}
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() { Reset(); }

    int Get() const { return mFd; }
    bool IsOpen() const { return mFd >= 0; }
    // Gives up ownership: the caller closes the descriptor.
    int Release() noexcept
    {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }
    // Closes the descriptor held (if any) and takes fd instead.
    void Reset(int fd = -1) noexcept
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }
    // Closes now. False when close() failed: on some file systems that is
    // where a failed write shows, so a writer must not ignore it.
    bool Close() noexcept
    {
        const int fd = Release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int mFd;
};
