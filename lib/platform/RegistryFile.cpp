// The settings file on disk: read and replaced whole, under an advisory lock
// that keeps processes from seeing each other's half-done work.

#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void (*g_saveHook)() = nullptr;

// Holds flock() on "<file>.lock" for its lifetime. The lock file is never
// removed: deleting it could let two processes lock different files.
class TFileLock
{
public:
    TFileLock(const std::string& file, bool exclusive)
        : mFd(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (!mFd.IsOpen())
            return;
        int rc;
        do {
            rc = ::flock(mFd.Get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        mLocked = rc == 0;
    }
    bool Locked() const { return mLocked; }

private:
    TFileDescriptor mFd;
    bool mLocked = false;
};

void CreateFolderOf(const std::string& file)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
}

// Replaces the file with bytes readable by the user alone, as settings are.
// beforeRename, when given, runs once the new file is complete and synced.
bool WritePrivateFile(const std::string& file, std::string_view bytes, void (*beforeRename)() = nullptr)
{
    TAtomicFile out;
    if (!out.Open(file))
        return false;
    out.SetMode(0600);
    if (!out.Write(bytes) || !out.Sync())
        return false;
    if (beforeRename)
        beforeRename();
    return out.Commit();
}

std::string DamagedCopyName(const std::string& file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = file + ".damaged-" + stamp;
    struct stat st;
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n)
        name = file + ".damaged-" + stamp + "-" + std::to_string(n);
    return name;
}

// Keeps the current file when it is not a settings file we can read, so that
// replacing it loses nothing. False when it should be kept but could not be.
bool KeepDamagedFile(const std::string& file)
{
    struct stat st;
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT;
    std::string bytes;
    if (S_ISREG(st.st_mode) && ReadWholeFile(file, bytes)) {
        TRegHive probe;
        if (bytes.empty() || probe.Parse(bytes))
            return true;
    } else if (!S_ISREG(st.st_mode)) {
        return false; // a folder or device in the way: rename would fail anyway
    }
    const std::string copy = DamagedCopyName(file);
    if (::link(file.c_str(), copy.c_str()) == 0)
        return true;
    if (bytes.empty() && !ReadWholeFile(file, bytes))
        return false;
    return WritePrivateFile(copy, bytes);
}

} // namespace

std::string TRegHive::DefaultFile()
{
    return NativePath(ConfigFolder() + L"/Quillfen/Cantabrix/settings.reg");
}

bool TRegHive::Load(const std::string& utf8File)
{
    Clear();
    struct stat st;
    if (::stat(utf8File.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    // Readers share the lock; a writer renames a complete file into place
    // while it holds the lock alone.
    TFileLock lock(utf8File, false);
    return ReadUnderLock(utf8File);
}

bool TRegHive::ReadUnderLock(const std::string& utf8File)
{
    Clear();
    std::string bytes;
    if (!ReadWholeFile(utf8File, bytes)) {
        Clear();
        return errno == ENOENT;
    }
    if (bytes.empty())
        return true;
    return Parse(bytes);
}

bool TRegHive::Save(const std::string& utf8File) const
{
    if (utf8File.empty())
        return false;
    CreateFolderOf(utf8File);
    TFileLock lock(utf8File, true);
    return lock.Locked() && WriteUnderLock(utf8File);
}

bool TRegHive::Update(const std::function<void(TRegKey& root)>& change, const std::string& utf8File)
{
    if (utf8File.empty())
        return false;
    CreateFolderOf(utf8File);
    TFileLock lock(utf8File, true);
    if (!lock.Locked())
        return false;
    ReadUnderLock(utf8File); // a damaged file starts from no values and is kept aside by the write
    change(mRoot);
    return WriteUnderLock(utf8File);
}

bool TRegHive::WriteUnderLock(const std::string& utf8File) const
{
    // Under the exclusive lock no other writer can be busy with one.
    RemoveLeftoverTempFiles(utf8File);
    if (!KeepDamagedFile(utf8File))
        return false;
    return WritePrivateFile(utf8File, Serialize(), g_saveHook);
}

void SetRegistrySaveHookForTesting(void (*hook)())
{
    g_saveHook = hook;
}
