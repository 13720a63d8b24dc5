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
    Discard();
    m_error = 0;
    m_keepMode = false;
    m_setTimes = false;
    m_synced = false;
    if (utf8Target.empty()) {
        m_target.clear();
        Fail(ENOENT);
        return false;
    }
    m_target = ResolvedTarget(utf8Target);
    struct stat existing
    {
    };
    if (::stat(m_target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            m_fd.Reset(::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
            if (!m_fd.IsOpen())
                Fail(errno);
            return m_fd.IsOpen();
        }
        // A file the user may not write stays as it is, as it would if it
        // were opened for writing.
        if (::access(m_target.c_str(), W_OK) != 0) {
            Fail(errno);
            return false;
        }
        m_keepMode = true;
        m_mode = existing.st_mode & 07777;
    }
    m_fd.Reset(CreateTemp(m_target + std::string(kTempInfix), m_temp));
    if (!m_fd.IsOpen() && errno == ENAMETOOLONG)
        m_fd.Reset(CreateTemp(FolderOf(m_target) + "/" + std::string(kTempInfix), m_temp));
    if (!m_fd.IsOpen()) {
        Fail(errno);
        m_temp.clear();
        return false;
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

void TAtomicFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error ? error : EIO;
}

bool TAtomicFile::WriteAll(std::string_view bytes)
{
    while (!bytes.empty() && !Failed()) {
        const ssize_t written = ::write(m_fd.Get(), bytes.data(), bytes.size());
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
    WriteAll(m_buffer);
    m_buffer.clear();
    return !Failed();
}

bool TAtomicFile::Write(std::string_view bytes)
{
    if (!m_fd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    if (Failed())
        return false;
    if (m_buffer.size() + bytes.size() > kBufferSize && !FlushBuffer())
        return false;
    if (bytes.size() >= kBufferSize)
        return WriteAll(bytes);
    m_buffer.append(bytes);
    return true;
}

void TAtomicFile::SetMode(unsigned mode)
{
    m_keepMode = true;
    m_mode = mode & 07777;
}

void TAtomicFile::SetTimes(const struct timespec& accessed, const struct timespec& modified)
{
    m_setTimes = true;
    m_times[0] = accessed;
    m_times[1] = modified;
}

bool TAtomicFile::Sync()
{
    if (!m_fd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    FlushBuffer();
    if (!m_temp.empty() && !m_synced) {
        // Mode and times first, so that the sync covers them too.
        if (!Failed() && m_keepMode && ::fchmod(m_fd.Get(), m_mode) != 0)
            Fail(errno);
        if (!Failed() && m_setTimes && ::futimens(m_fd.Get(), m_times) != 0)
            Fail(errno);
        if (!Failed() && ::fsync(m_fd.Get()) != 0)
            Fail(errno);
        m_synced = !Failed();
    }
    return !Failed();
}

bool TAtomicFile::Commit()
{
    if (!m_fd.IsOpen()) {
        Fail(EBADF);
        return false;
    }
    Sync();
    if (!m_fd.Close())
        Fail(errno);
    if (m_temp.empty())
        return !Failed();
    if (!Failed() && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    if (Failed()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

void TAtomicFile::Discard()
{
    m_fd.Reset();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_buffer.clear();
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
        if (name.size() == prefix.size() + kTempLetters && name.substr(0, prefix.size()) == prefix)
            ::unlink((folder + "/" + std::string(name)).c_str());
    }
    ::closedir(dir);
}
