#pragma once

// What the main window knows about its songbook besides the entries: the
// file it came from, whether it has changed since, and the temporary copy a
// rescan keeps it in.

#include <QString>

#include <string>

class TSongbookState
{
public:
    // The songbook's file; it counts as set when it has a name after its root.
    const std::wstring& Path() const { return mPath; }
    void SetPath(std::wstring path) { mPath = std::move(path); }
    bool HasPath() const;
    // The last component of the path, empty when none is set.
    std::wstring FileName() const;

    bool Unsaved() const { return mUnsaved; }
    void SetUnsaved(bool unsaved) { mUnsaved = unsaved; }

    const std::wstring& PendingRescanCopy() const { return mPendingRescanCopy; }
    void SetPendingRescanCopy(std::wstring path) { mPendingRescanCopy = std::move(path); }

    // "name.sgb* - Cantabrix 1.0", or "Cantabrix 1.0" without a file.
    QString WindowTitle() const;

private:
    std::wstring mPath;
    bool mUnsaved = false;
    std::wstring mPendingRescanCopy;
};
