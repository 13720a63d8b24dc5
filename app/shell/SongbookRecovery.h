#pragma once

// The crash copy of the working songbook. While the songbook has changes
// not saved, a copy of it is kept in the folder "Recovery" beside the
// settings, replaced atomically at every change; it goes once the songbook
// is saved, discarded or the program ends normally. Each running program
// keeps its own copy and holds a lock on it, so two programs never take
// each other's: a copy whose lock nobody holds was left by a program that
// ended abnormally, and the next start offers to restore it.

#include "platform/FileDescriptor.h"
#include "song/Songbook.h"

#include <optional>
#include <string>
#include <vector>

class TSongbookRecovery
{
public:
    // folder: where the copies live; empty for the default folder.
    explicit TSongbookRecovery(std::wstring folder = {});
    ~TSongbookRecovery();
    TSongbookRecovery(const TSongbookRecovery&) = delete;
    TSongbookRecovery& operator=(const TSongbookRecovery&) = delete;

    static std::wstring DefaultFolder();

    // Keeps the entries (and the songbook's own path, empty when it has
    // none) as this program's copy. False when it could not be written.
    bool Keep(const std::vector<TSongbookEntry>& entries, const std::wstring& songbookPath);
    // Removes this program's copy.
    void Forget();

    // A copy left by a program that did not end normally.
    struct TLeftCopy
    {
        std::wstring copyPath;     // the copy itself (a songbook file)
        std::wstring songbookPath; // the songbook it was made of; empty when it had none
    };
    // The newest such copy; it stays until Drop().
    std::optional<TLeftCopy> FindLeftCopy() const;
    // Removes every copy left by programs that did not end normally.
    void DropLeftCopies();

private:
    std::string Base() const; // the folder and this program's name stem, UTF-8
    bool Lock();

    std::wstring mFolder;
    TFileDescriptor mLock;
    bool mKept = false;
};
