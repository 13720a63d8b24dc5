/*
 * Builds the new content in a temporary file beside the target and swaps it in with a rename.
 * Open() resolves the target and creates the temporary file, Write() gathers bytes in a buffer,
 * and Commit() runs Sync(), closes, renames and syncs the folder. Errors share one path: Fail()
 * keeps the first errno, and once it is set nothing more is written or renamed. An empty mTemp on
 * an open object means the target is not a regular file and is being written directly.
 */
#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 65536;
// The temporary file is "<target>.cx-" and six letters.
constexpr std::string_view kTempInfix = ".cx-";
constexpr std::size_t kTempLetters = 6;

// The last slash decides: "songs/a.cho" gives "songs", "a.cho" gives "." and "/a.cho" gives "/",
// where plain cutting would leave an empty path.
std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

// A fresh name for the temporary file. Opened with O_EXCL, so a name that is
// taken only costs another try; the kernel applies the umask to 0666, which
// gives a new target the mode any other program would give it.
int CreateTemp(const std::string& prefix, std::string& name)
{
    static std::atomic<std::uint64_t> counter{0};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now
        {
        };
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Clock, process id and counter are mixed so that processes or threads asking at the same
        // moment are unlikely to begin with the same name.
        std::uint64_t seed = std::uint64_t(now.tv_nsec) ^ (std::uint64_t(::getpid()) << 32) ^
                             (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        name = prefix;
        for (std::size_t i = 0; i < kTempLetters; ++i) {
            name += kLetters[seed % 62];
            seed /= 62;
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes a finished rename durable. The result is ignored, since the new file is already in place
// by then.
void SyncFolder(const std::string& folder)
{
    const TFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen())
        ::fsync(fd.Get());
}

// The file a write replaces: a symbolic link is followed, so that the link
// stays and the file it points to is replaced.
std::string ResolvedTarget(const std::string& target)
{
    struct stat link
    {
    };
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link that cannot be resolved, such as one that points to nothing, falls through to the
        // path as given.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return target;
}

} // namespace

TAtomicFile::~TAtomicFile()
{
    Discard();
}

bool TAtomicFile::Open(const std::string& utf8Target)
{
    // An object can be opened again: an unfinished file is dropped and the earlier mode and times
    // are forgotten, so SetMode() and SetTimes() belong after Open().
    Discard();
    mError = 0;
    mKeepMode = false;
    mSetTimes = false;
    mSynced = false;
    if (utf8Target.empty()) {
        mTarget.clear();
        Fail(ENOENT);
        return false;
    }
    mTarget = ResolvedTarget(utf8Target);
    struct stat existing
    {
    };
    if (::stat(mTarget.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            // mTemp is empty here, which makes Sync() and Commit() skip the mode, times, fsync and
            // rename.
            mFd.Reset(::open(mTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
            if (!mFd.IsOpen())
                Fail(errno);
            return mFd.IsOpen();
        }
        // A file the user may not write stays as it is, as it would if it
        // were opened for writing.
        if (::access(mTarget.c_str(), W_OK) != 0) {
            // A rename could succeed even here, because it depends on the folder's permissions and
            // not on the file's.
            Fail(errno);
            return false;
        }
        mKeepMode = true;
        mMode = existing.st_mode & 07777;
    }
    // A target name near the length limit has no room for ten more characters, so the second try
    // uses the infix and letters alone.
    mFd.Reset(CreateTemp(mTarget + std::string(kTempInfix), mTemp));
    if (!mFd.IsOpen() && errno == ENAMETOOLONG)
        mFd.Reset(CreateTemp(FolderOf(mTarget) + "/" + std::string(kTempInfix), mTemp));
    if (!mFd.IsOpen()) {
        Fail(errno);
        mTemp.clear();
        return false;
    }
    mBuffer.reserve(kBufferSize);
    return true;
}

void TAtomicFile::Fail(int error)
{
    // A later failure is often a consequence of the first and must not hide it. An errno of 0
    // becomes EIO so that Failed() still holds.
    if (mError == 0)
        mError = error ? error : EIO;
}

bool TAtomicFile::WriteAll(std::string_view bytes)
{
    while (!bytes.empty() && !Failed()) {
        // write() may take only part of the bytes, so the loop offers the rest again. EINTR is
        // retried; any other errno ends the loop through Failed().
        const ssize_t written = ::write(mFd.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno != EINTR)
                Fail(errno);
            continue;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return !Failed();
}

bool TAtomicFile::FlushBuffer()
{
    WriteAll(mBuffer);
    // Emptied even after a failure: the lost bytes no longer matter, because mError keeps Commit()
    // from renaming.
    mBuffer.clear();
    return !Failed();
}

bool TAtomicFile::Write(std::string_view bytes)
{
    if (!mFd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    if (Failed())
        return false;
    // Buffered bytes go out first, which keeps the order. With 60000 held, 10000 more would pass
    // 65536, so the 60000 are written and the 10000 start the buffer anew.
    if (mBuffer.size() + bytes.size() > kBufferSize && !FlushBuffer())
        return false;
    if (bytes.size() >= kBufferSize)
        return WriteAll(bytes);
    mBuffer.append(bytes);
    return true;
}

void TAtomicFile::SetMode(unsigned mode)
{
    mKeepMode = true;
    mMode = mode & 07777;
}

void TAtomicFile::SetTimes(const struct timespec& accessed, const struct timespec& modified)
{
    mSetTimes = true;
    mTimes[0] = accessed;
    mTimes[1] = modified;
}

bool TAtomicFile::Sync()
{
    if (!mFd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    // Comes before the times are set, since a later write would move the modification time to now.
    FlushBuffer();
    if (!mTemp.empty() && !mSynced) {
        // Mode and times first, so that the sync covers them too.
        if (!Failed() && mKeepMode && ::fchmod(mFd.Get(), mMode) != 0)
            Fail(errno);
        if (!Failed() && mSetTimes && ::futimens(mFd.Get(), mTimes) != 0)
            Fail(errno);
        if (!Failed() && ::fsync(mFd.Get()) != 0)
            Fail(errno);
        mSynced = !Failed();
    }
    return !Failed();
}

bool TAtomicFile::Commit()
{
    if (!mFd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    Sync();
    // Closed before the rename, because some filesystems report a failed write only at close.
    if (!mFd.Close())
        Fail(errno);
    if (mTemp.empty())
        return !Failed();
    if (!Failed() && ::rename(mTemp.c_str(), mTarget.c_str()) != 0)
        Fail(errno);
    if (Failed()) {
        ::unlink(mTemp.c_str());
        mTemp.clear();
        return false;
    }
    mTemp.clear();
    SyncFolder(FolderOf(mTarget));
    return true;
}

// Leaves mTarget and mError alone, so Error() still tells the cause afterwards. Bytes already sent
// to a directly written target are not taken back.
void TAtomicFile::Discard()
{
    mFd.Reset();
    if (!mTemp.empty()) {
        ::unlink(mTemp.c_str());
        mTemp.clear();
    }
    mBuffer.clear();
}

bool ReplaceFile(const std::string& utf8Target, std::string_view bytes, int* error)
{
    TAtomicFile file;
    const bool ok = file.Open(utf8Target) && file.Write(bytes) && file.Commit();
    if (error)
        *error = file.Error();
    return ok;
}

bool IsSameFile(const std::string& utf8PathA, const std::string& utf8PathB)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    if (utf8PathA.empty() || utf8PathB.empty() || ::stat(utf8PathA.c_str(), &a) != 0 ||
        ::stat(utf8PathB.c_str(), &b) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must agree. A path that stat()
    // cannot reach is not even the same as itself.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsReadableFile(const std::string& utf8Path)
{
    return !utf8Path.empty() && TFileDescriptor(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC)).IsOpen();
}

void RemoveLeftoverTempFiles(const std::string& utf8Target)
{
    if (utf8Target.empty())
        return;
    // Resolved as in Open(), so the search runs in the folder where the temporary files were made.
    const std::string target = ResolvedTarget(utf8Target);
    const std::size_t slash = target.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kTempInfix);
    const std::string folder = FolderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // For "song.cho" the prefix is "song.cho.cx-", 12 characters, so only names of exactly 18
        // characters that begin with it are removed.
        if (name.size() == prefix.size() + kTempLetters && name.substr(0, prefix.size()) == prefix)
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(dir);
}
