#pragma once
// Tests that need a folder the scan cannot read, also when run as root.

#include <sys/fsuid.h>
#include <unistd.h>

// Root reads every folder whatever its mode. While this lives, the calling
// thread (and the threads it starts) opens files as "nobody" instead: the
// kernel drops the file capabilities with a non-zero file-system user. For
// other users it changes nothing, and a folder of mode 000 is refused anyway.
class TFilesAsNobody
{
public:
    TFilesAsNobody()
    {
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
            mLowered = ::setfsuid(65534) == 65534;
        }
    }
    ~TFilesAsNobody()
    {
        if (mLowered) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    TFilesAsNobody(const TFilesAsNobody&) = delete;
    TFilesAsNobody& operator=(const TFilesAsNobody&) = delete;

private:
    bool mLowered = false;
};
