#pragma once

// What the main window knows about its songbook besides the entries: the
// file it came from and whether it has changed since; and the songbooks
// opened or saved lately, kept in the settings.

#include <QString>

#include <string>
#include <vector>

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

    // "name.sgb* - Cantabrix 1.0", or "Cantabrix 1.0" without a file.
    QString WindowTitle() const;

private:
    std::wstring mPath;
    bool mUnsaved = false;
};

// The songbooks opened or saved lately, the newest first (at most
// kRecentSongbooksMax), kept as the values "File1", "File2", ... of the
// settings key "Recent File List".
inline constexpr std::size_t kRecentSongbooksMax = 6;
std::vector<std::wstring> ReadRecentSongbooks();
// Puts the path first in the list (once).
void AddRecentSongbook(const std::wstring& path);
void RemoveRecentSongbook(const std::wstring& path);
