#pragma once

// The song list ("Songs available"): the songs of the songs folder in the
// order of their sort titles, as the scan finds them, with the three columns
// Song, Key and Artist. Owns its entries.

#include "song/Library.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>
#include <vector>

class CSongListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn
    {
        kColumnSong,
        kColumnKey,
        kColumnArtist,
        kColumnCount
    };

    explicit CSongListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Sorted insertion of every entry, with the order inserting them one
    // after the other would give.
    void InsertEntries(std::vector<std::unique_ptr<TLibraryEntry>> entries);
    void Clear();
    // The song file at the path was added, changed, renamed or removed by
    // someone: its row goes, and the file as it is now comes in at its
    // sorted place when it is a song (it yields a title). No other row
    // changes. True when the list changed.
    bool RefreshSong(const TPath& path, const TCXPrefValues& prefs);
    // Removes the rows of the song files within the folder (at any depth).
    void RemoveSongsUnder(const std::wstring& folder);

    // Header click: the direction rule (a new column or a descending list
    // sorts ascending, the same ascending column descending), then the sort.
    void HeaderClicked(int column);
    // Sorts by a column in a direction (persistent indexes follow their rows).
    void SortBy(int column, bool descending);
    int SortColumn() const { return mSortColumn; }
    bool SortDescending() const { return mSortDescending; }

    const TSongLibrary& Library() const { return mLibrary; }
    const TLibraryEntry& Entry(int row) const
    {
        return std::size_t(row) < mLibrary.Size() ? mLibrary[std::size_t(row)]
                                                  : *mArriving[std::size_t(row) - mLibrary.Size()];
    }

private:
    // Remembers the entries the persistent indexes point at, lets the change
    // reorder the list, and points the indexes at the same entries again.
    template <class TChange> void KeepPersistentIndexes(TChange change);

    TSongLibrary mLibrary;
    // A batch of songs while it is inserted: rows after the library's for
    // the moment between their insertion at the end and their move to their
    // sorted places. Empty at any other time.
    std::vector<std::unique_ptr<TLibraryEntry>> mArriving;
    int mSortColumn = kColumnSong;
    bool mSortDescending = false;
};

// Narrows the song list to the rows whose title, artist or key contains a
// text, ignoring case and accents. It only filters: rows keep the order of
// the song list.
class CSongFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CSongFilterModel(QObject* parent = nullptr);

    void SetFilterText(const QString& text);
    const QString& FilterText() const { return mFolded; }

    // Lower case, without accents and other combining marks.
    static QString Fold(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString mFolded;
};
