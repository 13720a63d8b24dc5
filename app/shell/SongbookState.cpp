/*
 * Builds the window title from the songbook's path and unsaved flag, and keeps the list of recent
 * songbooks in the settings. The two parts share no state: setting a path does not touch the list.
 * The list is not held in memory between calls; adding or removing a path reads it, edits the
 * vector and writes the slots again.
 */
#include "shell/SongbookState.h"

#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/Version.h"
#include "settings/StringTable.h"

#include <algorithm>

namespace {

std::wstring RecentKeyPath()
{
    return std::wstring(kProductKeyPath) + L"\\Recent File List";
}

// Value names count from 1, so index 0 is "File1" and index 5 is "File6".
std::wstring RecentValueName(std::size_t index)
{
    return L"File" + std::to_wstring(index + 1);
}

void WriteRecentSongbooks(const std::vector<std::wstring>& paths)
{
    TRegHive hive;
    hive.Update([&](TRegKey& root) {
        TRegKey& key = root.CreateKey(RecentKeyPath());
        // Goes over the whole range of slots, not just the given paths, so a list that became
        // shorter leaves no old values behind: with two paths, "File3" to "File6" are deleted.
        for (std::size_t i = 0; i < kRecentSongbooksMax; ++i) {
            if (i < paths.size())
                key.SetString(RecentValueName(i), paths[i]);
            else
                key.DeleteValue(RecentValueName(i));
        }
    });
}

} // namespace

bool TSongbookState::HasPath() const
{
    return !FileName().empty();
}

std::wstring TSongbookState::FileName() const
{
    if (mPath.empty())
        return {};
    const TPath path(mPath);
    // Null when the path has no name after its root; that becomes an empty name, which HasPath()
    // reports as no path.
    const std::wstring* name = path.FileName();
    return name ? *name : std::wstring();
}

QString TSongbookState::WindowTitle() const
{
    QString title;
    // The star is tied to the file name, so unsaved changes in a songbook without a file do not
    // show in the title.
    if (HasPath()) {
        title = QString::fromStdWString(FileName());
        if (mUnsaved)
            title += QLatin1Char('*');
        title += QStringLiteral(" - ");
    }
    return title + CxString(CxStr::kAppName) + QLatin1Char(' ') + QString::fromStdWString(ShortVersionText());
}

std::vector<std::wstring> ReadRecentSongbooks()
{
    TRegHive hive;
    hive.Load();
    std::vector<std::wstring> paths;
    const TRegKey* key = hive.Root().OpenKey(RecentKeyPath());
    if (!key)
        return paths;
    // A missing or empty slot is skipped rather than ending the list, and a repeated path keeps
    // its first, newest place. The next write closes such gaps.
    for (std::size_t i = 0; i < kRecentSongbooksMax; ++i) {
        std::wstring path;
        if (key->QueryString(RecentValueName(i), path) && !path.empty() &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

void AddRecentSongbook(const std::wstring& path)
{
    std::vector<std::wstring> paths = ReadRecentSongbooks();
    // Taking out the old occurrence first makes this a move to the front: adding C to A, B, C
    // gives C, A, B. The comparison is exact, so another spelling of the same path is a separate
    // entry.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > kRecentSongbooksMax)
        paths.resize(kRecentSongbooksMax);
    WriteRecentSongbooks(paths);
}

void RemoveRecentSongbook(const std::wstring& path)
{
    std::vector<std::wstring> paths = ReadRecentSongbooks();
    // Nothing is written when the path was not in the list.
    if (std::erase(paths, path) > 0)
        WriteRecentSongbooks(paths);
}
