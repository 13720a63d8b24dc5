/*
 * Backs the print list with a Qt table model whose rows are heap-allocated entries, and turns
 * those entries into cell texts, song copies or songbook entries. Every change of the row count or
 * order is announced to Qt before it is made and closed afterwards, so that attached views stay in
 * step. Song() hands out an entry for direct editing without telling the views; RefreshKey or
 * RefreshKeys must follow to redraw the key. Relink swaps the songs inside existing entries, so
 * rows keep their places.
 */
#include "shell/PrintListModel.h"

#include "settings/StringTable.h"
#include "song/Library.h"
#include "song/SongTitles.h"

#include <QBrush>
#include <QPalette>

#include <unordered_map>

CPrintListModel::CPrintListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CPrintListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has rows. Any cell asked for children answers 0,
    // as Qt expects of a table.
    return parent.isValid() ? 0 : Count();
}

int CPrintListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CPrintListModel::data(const QModelIndex& index, int role) const
{
    // Item() does not check its row, so an index beyond the list has to be stopped here.
    if (!index.isValid() || index.row() >= Count() || index.column() >= kColumnCount)
        return {};
    const TPrintListItem& item = Item(index.row());
    if (role == Qt::ToolTipRole) {
        // The Key column offers a capo that keeps the written shapes.
        const std::wstring hint = index.column() == kColumnSong ? std::wstring() : item.song.KeyHint();
        if (item.missing && index.column() == kColumnSong)
            return tr("Not found in the songs folder: %1")
                .arg(QString::fromStdWString(item.song.Path().Text()));
        // The path stands in wherever there is no hint: in the Song column, and in the Key column
        // when KeyHint() comes back empty.
        return QString::fromStdWString(hint.empty() ? item.song.Path().Text() : hint);
    }
    if (role == Qt::ForegroundRole && item.missing)
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == kColumnSong)
        return item.missing ? tr("%1 (missing)").arg(QString::fromStdWString(item.displayTitle))
                            : QString::fromStdWString(item.displayTitle);
    if (item.missing)
        return {};
    return QString::fromStdWString(item.song.KeyText());
}

QVariant CPrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Relies on the header strings having consecutive ids in column order: section 0 takes
    // kFirstColumn, section 1 the id after it.
    return CxString(CxStr::kFirstColumn + section);
}

void CPrintListModel::Append(const TSongFile& song, std::wstring displayTitle, bool missing)
{
    // Takes the name from the same function that SongbookEntries() uses, so it has the form a
    // songbook file stores.
    Append(song, std::move(displayTitle), missing, SongbookEntryFor(song).fileName);
}

void CPrintListModel::Append(const TSongFile& song, std::wstring displayTitle, bool missing,
                             std::wstring fileName)
{
    // The new row's number is the count before the insertion: with 3 entries, first and last are
    // both 3.
    beginInsertRows({}, Count(), Count());
    mItems.push_back(std::make_unique<TPrintListItem>(
        TPrintListItem{song, std::move(displayTitle), missing, std::move(fileName)}));
    endInsertRows();
}

void CPrintListModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
    // Destroys the entry, so references to it from Item() or Song() end here. Those to other
    // entries stay good, because only pointers shift in the vector.
    mItems.erase(mItems.begin() + row);
    endRemoveRows();
}

void CPrintListModel::Clear()
{
    if (mItems.empty())
        return;
    beginResetModel();
    mItems.clear();
    endResetModel();
}

bool CPrintListModel::MoveUp(int row)
{
    if (row < 1 || row >= Count())
        return false;
    beginMoveRows({}, row, row, {}, row - 1);
    std::swap(mItems[std::size_t(row)], mItems[std::size_t(row - 1)]);
    endMoveRows();
    return true;
}

bool CPrintListModel::MoveDown(int row)
{
    // With 4 entries, row 2 moves with destination 4 and row 3 is refused. An empty list has
    // Count() - 1 equal to -1, so it refuses every row.
    if (row < 0 || row >= Count() - 1)
        return false;
    // Qt names the destination as the row before which the moved row lands.
    beginMoveRows({}, row, row, {}, row + 2);
    std::swap(mItems[std::size_t(row)], mItems[std::size_t(row + 1)]);
    endMoveRows();
    return true;
}

void CPrintListModel::RefreshKey(int row)
{
    // A row out of range, such as -1 for no selection, is ignored.
    if (row >= 0 && row < Count())
        emit dataChanged(index(row, kColumnKey), index(row, kColumnKey), {Qt::DisplayRole});
}

void CPrintListModel::RefreshKeys()
{
    if (!mItems.empty())
        emit dataChanged(index(0, kColumnKey), index(Count() - 1, kColumnKey), {Qt::DisplayRole});
}

std::vector<TSongFile> CPrintListModel::Songs() const
{
    std::vector<TSongFile> songs;
    songs.reserve(mItems.size());
    for (const auto& item : mItems)
        songs.push_back(item->song);
    return songs;
}

std::vector<TSongbookEntry> CPrintListModel::SongbookEntries() const
{
    std::vector<TSongbookEntry> entries;
    entries.reserve(mItems.size());
    for (const auto& item : mItems) {
        entries.push_back(SongbookEntryFor(item->song));
        // The stored name replaces the one derived from the song, so a missing entry goes back to
        // the file under the name it was read with.
        entries.back().fileName = item->fileName;
    }
    return entries;
}

bool CPrintListModel::Relink(const TSongLibrary& library, const TCXPrefValues& prefs,
                             const std::wstring* fileName)
{
    if (mItems.empty())
        return false;
    // The first song of a name in list order wins.
    std::unordered_map<std::wstring_view, std::size_t> byName;
    byName.reserve(fileName ? 1 : library.Size());
    // emplace leaves a key that is already there alone: of two songs with one name at 3 and 7, the
    // map keeps 3.
    for (std::size_t i = 0; i < library.Size(); ++i)
        if (!fileName || library[i].FileName() == *fileName)
            byName.emplace(library[i].FileName(), i);

    bool changed = false;
    for (const auto& item : mItems) {
        if (fileName && item->fileName != *fileName)
            continue;
        const auto found = byName.find(item->fileName);
        if (found == byName.end()) {
            // Only a flip between found and missing counts as a change. An entry that was found
            // before and is found again gets its fresh song without turning the result true.
            changed = changed || !item->missing;
            item->missing = true;
            continue;
        }
        // Works on a copy from the library. The user's settings must be carried over from the old
        // song before the move below overwrites it.
        TSongFile song = library[found->second].song;
        song.SetTransposition(item->song.Transposition());
        song.SetPrintChords(item->song.PrintChords());
        song.SetPrintGrids(item->song.PrintGrids());
        song.SetScrollSpeed(item->song.ScrollSpeed());
        changed = changed || item->missing;
        item->song = std::move(song);
        // Comes after the move, since the title is made from the new song and may differ from the
        // old one.
        item->displayTitle = DisplayTitle(item->song, prefs);
        item->missing = false;
    }
    // Names no roles, which to Qt means all of them: a change of the missing state alters text,
    // colour and tooltip alike. The early return for an empty list keeps the last row number from
    // being -1.
    emit dataChanged(index(0, 0), index(Count() - 1, kColumnCount - 1));
    return changed;
}

std::vector<std::wstring> CPrintListModel::MissingNames() const
{
    // A song that is missing from two entries gives its name twice.
    std::vector<std::wstring> names;
    for (const auto& item : mItems)
        if (item->missing)
            names.push_back(item->fileName);
    return names;
}
