#pragma once

// Replacing a file so that it is, at every moment, either the old file or the
// complete new one. Every writer of the programs (exports, songs, songbooks,
// chordrc, settings scripts, the settings store) goes through here, so every
// one of them has its data on disk before the rename makes it the file.
//
// The new content goes to a temporary file in the target's own folder (so the
// final rename stays on one filesystem and is atomic); Commit() flushes it,
// syncs it to disk and renames it over the target. Any failure, or a
// TAtomicFile destroyed without Commit(), removes the temporary file and
// leaves the target as it was.
//
// The new file keeps the mode of the file it replaces; a new file gets the
// usual mode (0666 less the umask). A symbolic link is followed, so the file
// it points to is replaced and the link stays. A target that exists and is
// not a regular file (a terminal, a pipe, /dev/null) cannot be renamed over:
// it is written directly, and failures are still reported.

#include "platform/FileDescriptor.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

class TAtomicFile
{
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile(); // discards what was not committed

    // Creates the temporary file beside utf8Target. False (Error() tells why)
    // when no file can be created there; the target is untouched.
    bool Open(const std::string& utf8Target);
    bool IsOpen() const { return mFd.IsOpen(); }

    // Buffered; a failure is remembered and makes Commit() fail.
    bool Write(std::string_view bytes);

    // The new file's permission bits instead of the old file's (or, for a new
    // file, the umask's).
    void SetMode(unsigned mode);
    // The new file's access and modification times instead of now.
    void SetTimes(const struct timespec& accessed, const struct timespec& modified);

    // Writes out what is buffered and syncs the new file to disk, without
    // putting it in place yet; Commit() does this itself. For a caller that
    // must do something in between.
    bool Sync();
    // Puts the complete file in place. True only when every write, the sync
    // and the rename succeeded; otherwise the target is as it was before
    // Open() (a directly written device excepted).
    bool Commit();
    // Drops the new content; the target stays as it was.
    void Discard();

    // Where the new content goes until Commit(): the temporary file, or the
    // target itself when that is written directly. For a writer that opens
    // the file by its name (a printer printing to a file); Commit() then
    // syncs and renames what it wrote.
    const std::string& WritePath() const { return mTemp.empty() ? mTarget : mTemp; }

    // errno of the first failure, 0 when there was none.
    int Error() const { return mError; }
    bool Failed() const { return mError != 0; }
    // The file that Commit() replaces (a symbolic link resolved).
    const std::string& Target() const { return mTarget; }

private:
    bool WriteAll(std::string_view bytes);
    bool FlushBuffer();
    void Fail(int error);

    std::string mTarget;
    std::string mTemp; // empty when writing the target directly
    std::string mBuffer;
    TFileDescriptor mFd;
    int mError = 0;
    bool mSynced = false;
    bool mKeepMode = false;
    unsigned mMode = 0;
    bool mSetTimes = false;
    struct timespec mTimes[2] = {};
};

// The whole file in one go; false (and *error set) when the target could not
// be replaced, which then is as it was.
bool ReplaceFile(const std::string& utf8Target, std::string_view bytes, int* error = nullptr);

// Removes the temporary files that writers of utf8Target left when they died
// before Commit(). Only while no other process can be writing that target
// (the settings store holds its exclusive lock).
void RemoveLeftoverTempFiles(const std::string& utf8Target);

// True when the file can be opened for reading now.
bool IsReadableFile(const std::string& utf8Path);

// True when both paths name the same existing file (same device and inode,
// whatever links or spellings lead there).
bool IsSameFile(const std::string& utf8PathA, const std::string& utf8PathB);
