#include "shell/PrintListModel.h"

#include "shell/StringTable.h"

CPrintListModel::CPrintListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CPrintListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int CPrintListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CPrintListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count() || index.column() >= kColumnCount)
        return {};
    const TPrintListItem& item = Item(index.row());
    if (role == Qt::ToolTipRole) {
        // The Key column offers a capo that keeps the written shapes.
        const std::wstring hint = index.column() == kColumnSong ? std::wstring() : item.song.KeyHint();
        return QString::fromStdWString(hint.empty() ? item.song.Path().Text() : hint);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == kColumnSong)
        return QString::fromStdWString(item.displayTitle);
    return QString::fromStdWString(item.song.KeyText());
}

QVariant CPrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return CxString(CxStr::kFirstColumn + section);
}

void CPrintListModel::Append(const TSongFile& song, std::wstring displayTitle)
{
    beginInsertRows({}, Count(), Count());
    mItems.push_back(std::make_unique<TPrintListItem>(TPrintListItem{song, std::move(displayTitle)}));
    endInsertRows();
}

void CPrintListModel::Remove(int row)
{
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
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
    for (const auto& item : mItems)
        entries.push_back(SongbookEntryFor(item->song));
    return entries;
}
