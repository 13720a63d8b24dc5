/*
 * Keeps a copy of the current songbook on disk so that a later run can restore it if this process
 * dies. Each process has files named after its process id: the copy, the path of its songbook and
 * a lock file. The system drops a process's flock however it ends, so a lock that can be taken
 * marks a copy left behind. Keep takes the lock before writing, and Forget, which the destructor
 * also calls, removes the copy again. FindLeftCopy and DropLeftCopies deal with the files of other
 * processes.
 */
#include "shell/SongbookRecovery.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kStem = "songbook-";

std::string Utf8(const std::wstring& text)
{
    return EncodeFileName(text);
}

// A lock file whose lock can be taken: its program is gone.
bool Abandoned(const std::string& lockPath)
{
    TFileDescriptor fd(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC));
    // A lock that exists but cannot be opened counts as held, so its copy is left alone.
    if (!fd.IsOpen())
        return errno == ENOENT; // no lock at all: nobody holds it
    return ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as empty text; a copy without its path file thus comes
    // back with an empty path.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TSongbookRecovery::TSongbookRecovery(std::wstring folder)
    : mFolder(folder.empty() ? DefaultFolder() : std::move(folder))
{
}

TSongbookRecovery::~TSongbookRecovery()
{
    Forget();
}

std::wstring TSongbookRecovery::DefaultFolder()
{
    const std::wstring config = ConfigFolder();
    return config.empty() ? std::wstring() : config + L"/Quillfen/Cantabrix/Recovery";
}

std::string TSongbookRecovery::Base() const
{
    // Process 4321 gets "songbook-4321" in the folder, to which callers add ".lock", ".path" or
    // ".sgb".
    return Utf8(mFolder) + "/" + std::string(kStem) + std::to_string(::getpid());
}

bool TSongbookRecovery::Lock()
{
    // Makes repeated calls cheap, as Keep() comes through here each time.
    if (mLock.IsOpen())
        return true;
    if (mFolder.empty())
        return false;
    std::error_code ignored;
    // A failure needs no handling of its own: without the folder, the open below fails.
    std::filesystem::create_directories(Utf8(mFolder), ignored);
    // Close-on-exec matters for the lock: a child program that inherited the descriptor would hold
    // the flock on after this process is gone. Mode 0600 keeps the file to the user.
    mLock.Reset(::open((Base() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!mLock.IsOpen() || ::flock(mLock.Get(), LOCK_EX | LOCK_NB) != 0) {
        // An open mLock has to mean that the lock is held, since Forget() relies on it.
        mLock.Reset();
        return false;
    }
    // The locks of programs that ended normally (their copies gone) are
    // swept up here.
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(Utf8(mFolder), error)) {
        const std::string path = item.path().string();
        const std::string name = item.path().filename().string();
        if (!name.starts_with(kStem) || !name.ends_with(".lock") || path == Base() + ".lock")
            continue;
        // Strips the 5 characters of ".lock": "songbook-77.lock" leaves "songbook-77".
        const std::string base = path.substr(0, path.size() - 5);
        TFileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        // A lock with a copy beside it stays, as that copy may still be wanted for restoring.
        if (!std::filesystem::exists(base + ".sgb", error) && fd.IsOpen() &&
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            std::remove(path.c_str());
    }
    return true;
}

bool TSongbookRecovery::Keep(const std::vector<TSongbookEntry>& entries, const std::wstring& songbookPath)
{
    if (!Lock())
        return false;
    // The path first: a copy without its path would restore as a new songbook.
    if (!ReplaceFile(Base() + ".path", Utf8(songbookPath)) ||
        !ReplaceFile(Base() + ".sgb", SongbookFileBytes(entries)))
        return false;
    mKept = true;
    return true;
}

void TSongbookRecovery::Forget()
{
    // Without the lock, files under this process id are not ours; they may be a copy left by an
    // earlier process that had the same number.
    if (!mLock.IsOpen())
        return;
    const std::string base = Base();
    if (mKept) {
        // The copy goes first, because FindLeftCopy() searches by it. The lock stays held, so
        // Keep() can be called again.
        std::remove((base + ".sgb").c_str());
        std::remove((base + ".path").c_str());
        mKept = false;
    }
}

std::optional<TSongbookRecovery::TLeftCopy> TSongbookRecovery::FindLeftCopy() const
{
    std::optional<TLeftCopy> newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code error;
    const std::string own = std::string(kStem) + std::to_string(::getpid()) + ".sgb";
    // If the folder cannot be read, the error code makes this an empty loop and nothing is found.
    for (const auto& item : std::filesystem::directory_iterator(Utf8(mFolder), error)) {
        const std::string name = item.path().filename().string();
        if (!name.starts_with(kStem) || !name.ends_with(".sgb") || name == own)
            continue;
        const std::string base = item.path().string().substr(0, item.path().string().size() - 4);
        if (!Abandoned(base + ".lock"))
            continue;
        std::error_code timeError;
        const auto time = std::filesystem::last_write_time(item.path(), timeError);
        // Keeps the latest copy; on equal times the one met first stays. A copy whose time cannot
        // be read gets the smallest possible time and loses to any with a readable one.
        if (newest && time <= newestTime)
            continue;
        newest = TLeftCopy{DecodeFileName(item.path().string()), DecodeFileName(ReadText(base + ".path"))};
        newestTime = time;
    }
    return newest;
}

void TSongbookRecovery::DropLeftCopies()
{
    std::error_code error;
    std::vector<std::string> bases;
    // The dot ends the number: process 12 must not take "songbook-123.lock" for its own.
    const std::string own = std::string(kStem) + std::to_string(::getpid()) + ".";
    for (const auto& item : std::filesystem::directory_iterator(Utf8(mFolder), error)) {
        const std::string name = item.path().filename().string();
        if (name.starts_with(kStem) && name.ends_with(".lock") && !name.starts_with(own))
            bases.push_back(item.path().string().substr(0, item.path().string().size() - 5));
        else if (name.starts_with(kStem) && name.ends_with(".sgb") && !name.starts_with(own))
            bases.push_back(item.path().string().substr(0, item.path().string().size() - 4));
    }
    // A copy with its lock file was collected twice, once by each name. Sorting brings the two
    // together, as unique removes only neighbours.
    std::sort(bases.begin(), bases.end());
    bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
    for (const std::string& base : bases) {
        // A missing lock file does not stop the removal; a lock held by a running program does.
        TFileDescriptor fd(::open((base + ".lock").c_str(), O_RDWR | O_CLOEXEC));
        // Removed while the lock is held: a program starting just now with
        // the same number would find no half-removed copy.
        if (fd.IsOpen() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        std::remove((base + ".sgb").c_str());
        std::remove((base + ".path").c_str());
        std::remove((base + ".lock").c_str());
    }
}
