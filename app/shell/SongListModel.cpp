/*
 * Shows the song library as a sortable Qt table and offers a proxy that filters it by text. Rows
 * are numbered through mLibrary first and then mArriving, and rowCount() and Entry() must agree on
 * that split. InsertEntries picks one of three ways to announce new rows, depending on the batch
 * size, the current sort and whether the list is empty. Reordering runs between Qt's two layout
 * signals and through KeepPersistentIndexes, so that selections stay on their songs. The proxy
 * reads entries straight from the list model and so must have it as its direct source.
 */
#include "shell/SongListModel.h"

#include "platform/Collate.h"
#include "settings/StringTable.h"

#include <unordered_map>
#include <utility>

namespace {

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

CSongListModel::CSongListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CSongListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mLibrary.Size() + mArriving.size());
}

int CSongListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CSongListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const TLibraryEntry& entry = Entry(index.row());
    if (role == Qt::ToolTipRole)
        return FromWide(entry.song.Path().Text());
    switch (index.column()) {
    case kColumnSong:
        return FromWide(entry.displayTitle);
    case kColumnKey:
        return FromWide(entry.keyText);
    default:
        return FromWide(entry.artistText);
    }
}

QVariant CSongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return CxString(CxStr::kFirstColumn + section);
}

bool CSongListModel::RefreshSong(const TPath& path, const TCXPrefValues& prefs)
{
    bool changed = false;
    // The old row goes even when the file only changed, as its new title may belong elsewhere in
    // the order.
    if (const std::optional<std::size_t> row = mLibrary.FindByPath(path)) {
        beginRemoveRows({}, int(*row), int(*row));
        mLibrary.Take(*row);
        endRemoveRows();
        changed = true;
    }
    auto entry = std::make_unique<TLibraryEntry>(path, prefs);
    // No title means there is no song at the path now. The result then tells only whether an old
    // row was removed.
    if (entry->song.Title().empty())
        return changed;
    entry->MakeTexts(prefs);
    std::vector<std::unique_ptr<TLibraryEntry>> one;
    one.push_back(std::move(entry));
    // A batch of one skips both block insertions in InsertEntries and is placed by its binary
    // search.
    InsertEntries(std::move(one));
    return true;
}

void CSongListModel::RemoveSongsUnder(const std::wstring& folder)
{
    // The closing slash keeps neighbours out: "/songs/Folk/" does not match
    // "/songs/Folklore/a.txt".
    const std::wstring prefix = folder.ends_with(L'/') ? folder : folder + L'/';
    // Runs from the last row to the first, so that a removal does not shift rows still to be
    // visited. The test comes before the decrement takes effect: 3 rows give 2, 1, 0, and an empty
    // library ends at once without wrapping below zero.
    for (std::size_t row = mLibrary.Size(); row-- > 0;) {
        if (!mLibrary[row].song.Path().Text().starts_with(prefix))
            continue;
        beginRemoveRows({}, int(row), int(row));
        mLibrary.Take(row);
        endRemoveRows();
    }
}

void CSongListModel::InsertEntries(std::vector<std::unique_ptr<TLibraryEntry>> entries)
{
    if (entries.empty())
        return;
    // With no rows before it, the batch fills rows 0 to n-1 whatever order InsertAll gives it, so
    // a single announcement is exact.
    if (mLibrary.Empty() && entries.size() > 1) {
        // The first batch of a scan: one insertion for all of it.
        beginInsertRows({}, 0, int(entries.size()) - 1);
        mLibrary.InsertAll(std::move(entries));
        endInsertRows();
        return;
    }
    if (entries.size() > 1 && mSortColumn == kColumnSong && !mSortDescending) {
        // A later batch of a scan lands all over the list. A row inserted
        // into a long list costs the views and the filter a pass over all of
        // it, so the batch comes in as one block at the end and then moves
        // to its places in one layout change, as a sort would move it.
        const int first = rowCount();
        // With 100 rows and 20 arriving songs this announces rows 100 to 119. mArriving has to be
        // filled before endInsertRows(), because views may read the new rows from then on.
        beginInsertRows({}, first, first + int(entries.size()) - 1);
        mArriving = std::move(entries);
        endInsertRows();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The exchange empties mArriving as its entries pass to the library, so the row count is
        // the same before and after the layout change.
        KeepPersistentIndexes([this] { mLibrary.InsertAll(std::exchange(mArriving, {})); });
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    for (auto& entry : entries) {
        // The key is worked out only when the entry came without one; an empty sort title leaves
        // it empty.
        if (entry->sortKey.empty() && !entry->sortTitle.empty())
            entry->sortKey = CollationKeyNoCaseNoWidth(entry->sortTitle);
        // Where Insert will put it: after every entry that is not greater.
        std::size_t low = 0, high = mLibrary.Size();
        // Songs that arrive in order are settled by this one comparison with the last row.
        if (high > 0 && mLibrary[high - 1].sortKey <= entry->sortKey) {
            low = high;
        } else {
            // Finds the first greater key. Among keys a, c, c, e a new c looks at row 2, then at
            // row 3, and gets row 3, behind its equals.
            while (low < high) {
                const std::size_t middle = low + (high - low) / 2;
                if (entry->sortKey < mLibrary[middle].sortKey)
                    high = middle;
                else
                    low = middle + 1;
            }
        }
        // Qt wants the row number before the insertion, which is why the search is done here and
        // not left to Insert. Both must arrive at the same row, or views would show the wrong one;
        // the assertion checks this in debug builds.
        beginInsertRows({}, int(low), int(low));
        const std::size_t at = mLibrary.Insert(std::move(entry));
        Q_ASSERT(at == low);
        (void)at;
        endInsertRows();
    }
}

void CSongListModel::Clear()
{
    // The sort column and direction outlive the clearing.
    if (mLibrary.Empty())
        return;
    beginResetModel();
    mLibrary.Clear();
    endResetModel();
}

void CSongListModel::HeaderClicked(int column)
{
    // On a list sorted by title, three clicks on Key give ascending, descending, ascending.
    const bool descending = column == mSortColumn && !mSortDescending;
    SortBy(column, descending);
}

void CSongListModel::SortBy(int column, bool descending)
{
    if (column < 0 || column >= kColumnCount)
        return;
    mSortColumn = column;
    mSortDescending = descending;
    // Has to come before the persistent indexes are read: views and proxies may create some of
    // their own in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The cast needs TLibraryColumn to number its columns as TColumn does.
    KeepPersistentIndexes([&] { mLibrary.Sort(static_cast<TLibraryColumn>(column), descending); });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

template <class TChange> void CSongListModel::KeepPersistentIndexes(TChange change)
{
    // Entries are recognised by address, so the change may reorder them but must neither drop nor
    // reallocate one; at() below would throw. If an index stood on row 5 and its entry is now in
    // row 2, it is moved to row 2 in the same column. Only library rows are looked up, so
    // mArriving must be empty once the change is done.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TLibraryEntry*> entries;
    entries.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        entries.push_back(&Entry(index.row()));
    change();
    std::unordered_map<const TLibraryEntry*, int> rowOf;
    // Without persistent indexes, the pass over the whole library is spared.
    if (!before.isEmpty()) {
        rowOf.reserve(mLibrary.Size());
        for (std::size_t row = 0; row < mLibrary.Size(); ++row)
            rowOf.emplace(&mLibrary[row], int(row));
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOf.at(entries[std::size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
}

CSongFilterModel::CSongFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QString CSongFilterModel::Fold(const QString& text)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop drops the mark: "Café" ends as "cafe". Letters that have no decomposition, such as ø,
    // stay as they are.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        folded += c;
    }
    return folded.toCaseFolded();
}

void CSongFilterModel::SetFilterText(const QString& text)
{
    const QString folded = Fold(text.trimmed());
    // Compares the folded forms, so going from "e" to "É" or adding a blank at the end does not
    // filter again.
    if (folded == mFolded)
        return;
    mFolded = folded;
    invalidateRowsFilter();
}

bool CSongFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (mFolded.isEmpty() || sourceParent.isValid())
        return true;
    const auto* songs = qobject_cast<const CSongListModel*>(sourceModel());
    if (!songs || sourceRow >= songs->rowCount())
        return true;
    const TLibraryEntry& entry = songs->Entry(sourceRow);
    // The text must lie within a single field: "smith c" does not find a song by Smith in the key
    // of C.
    for (const std::wstring* text : {&entry.displayTitle, &entry.artistText, &entry.keyText})
        if (Fold(QString::fromStdWString(*text)).contains(mFolded))
            return true;
    return false;
}
