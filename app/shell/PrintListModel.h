#pragma once

// The print list ("Songs to print"): the songbook's entries in print order,
// each a copy of a song with its own transposition and print flags, shown
// with the columns Song and Key. Owns its entries.

#include "song/SongFile.h"
#include "song/Songbook.h"

#include <QAbstractTableModel>

#include <memory>
#include <string>
#include <vector>

struct TPrintListItem
{
    TSongFile song;
    std::wstring displayTitle;
};

class CPrintListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn
    {
        kColumnSong,
        kColumnKey,
        kColumnCount
    };

    explicit CPrintListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int Count() const { return int(mItems.size()); }
    bool Empty() const { return mItems.empty(); }
    const TPrintListItem& Item(int row) const { return *mItems[std::size_t(row)]; }
    TSongFile& Song(int row) { return mItems[std::size_t(row)]->song; }

    void Append(const TSongFile& song, std::wstring displayTitle);
    void Remove(int row);
    void Clear();
    // Moves the entry one place; false when it is already at that end.
    bool MoveUp(int row);
    bool MoveDown(int row);

    // The "Key" column of one entry or of all, after transpositions changed.
    void RefreshKey(int row);
    void RefreshKeys();

    // Copies of the songs in list order.
    std::vector<TSongFile> Songs() const;
    // What a songbook file saves of the list.
    std::vector<TSongbookEntry> SongbookEntries() const;

private:
    std::vector<std::unique_ptr<TPrintListItem>> mItems;
};
