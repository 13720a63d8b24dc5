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

class TSongLibrary;
class TCXPrefValues;

struct TPrintListItem
{
    TSongFile song;
    std::wstring displayTitle;
    // No song of the list has the entry's file name (a folder not mounted,
    // a file renamed): the entry stays, shown as missing, and is saved as it
    // was read; outputs leave it out.
    bool missing = false;
    // The song's file name, as the songbook file names it.
    std::wstring fileName;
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

    void Append(const TSongFile& song, std::wstring displayTitle, bool missing = false);
    // An entry whose file name is given apart from the song's path.
    void Append(const TSongFile& song, std::wstring displayTitle, bool missing, std::wstring fileName);
    void Remove(int row);
    void Clear();
    // Moves the entry one place; false when it is already at that end.
    bool MoveUp(int row);
    bool MoveDown(int row);

    // The "Key" column of one entry or of all, after transpositions changed.
    void RefreshKey(int row);
    void RefreshKeys();

    // Finds every entry's song again in the song list by its file name (the
    // first of that name in list order), after a scan or a change of the
    // songs folder: the entry takes the song as it is now and keeps its
    // place, transposition, print flags and scroll speed. An entry whose
    // song is not there is kept and marked missing. With a file name, only
    // the entries of that name. True when an entry changed its state.
    bool Relink(const TSongLibrary& library, const TCXPrefValues& prefs,
                const std::wstring* fileName = nullptr);
    // The file names of the entries marked missing, in list order.
    std::vector<std::wstring> MissingNames() const;

    // Copies of the songs in list order.
    std::vector<TSongFile> Songs() const;
    // What a songbook file saves of the list.
    std::vector<TSongbookEntry> SongbookEntries() const;

private:
    std::vector<std::unique_ptr<TPrintListItem>> mItems;
};
