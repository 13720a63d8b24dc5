// The song list's scan and the songbook: adding, removing and ordering
// entries, the songbook file, the rescan that keeps the songbook.
#include "shell/CX02Dlg.h"

#include "editor/SongEditor.h"
#include "output/MiniPreview.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "settings/LayoutProfile.h"
#include "settings/StringTable.h"
#include "shell/FullScreenCommands.h"
#include "shell/LibraryScan.h"
#include "shell/OutputCommands.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "shell/SongbookRecovery.h"
#include "song/SongTitles.h"
#include "song/Songbook.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// ---- Accessors for the features that plug in ----

std::wstring CCX02Dlg::TakeHtmlPath()
{
    // The path is handed out once: the exchange leaves an empty string behind, so a second call
    // returns an empty path.
    return std::exchange(mOptions.htmlPath, std::wstring());
}

std::vector<TSongFile> CCX02Dlg::PrintListSongs() const
{
    return mPrintModel->Songs();
}

// Splits the songbook by the missing flag, keeping its order in both results. Names are appended
// to what the caller's list already holds; with a null pointer the missing songs are left out
// without a word.
std::vector<TSongFile> CCX02Dlg::AvailablePrintListSongs(std::vector<std::wstring>* missing) const
{
    std::vector<TSongFile> songs;
    for (int row = 0; row < mPrintModel->Count(); ++row) {
        const TPrintListItem& item = mPrintModel->Item(row);
        if (!item.missing)
            songs.push_back(item.song);
        else if (missing)
            missing->push_back(item.fileName);
    }
    return songs;
}

int CCX02Dlg::PrintListCount() const
{
    return mPrintModel->Count();
}

// Returns -1 when nothing is selected, which callers test before using the row. Qt promises no
// order for selected rows, so the smallest one is taken: rows 5, 2 and 7 give 2.
int CCX02Dlg::SelectedPrintListIndex() const
{
    const QModelIndexList rows = mPrintView->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

// Turns rows of the filtered view into rows of the song model, since Entry() is asked by model
// row. The result is in model order, whatever order the view shows or the user clicked in. The
// rows hold only until the model changes, as in Rescan.
std::vector<int> CCX02Dlg::SelectedSongRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : mSongView->selectionModel()->selectedRows())
        rows.push_back(mFilterModel->mapToSource(index).row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Works on copies, so the print flags of the current settings are set on the result while the
// entries in the song list keep theirs.
std::vector<TSongFile> CCX02Dlg::SelectedSongListSongs()
{
    const TCXPrefs& prefs = Prefs();
    std::vector<TSongFile> songs;
    for (int row : SelectedSongRows()) {
        TSongFile song = mSongModel->Entry(row).song;
        song.SetPrintChords(prefs.printChords);
        song.SetPrintGrids(prefs.printGrids);
        songs.push_back(std::move(song));
    }
    return songs;
}

bool CCX02Dlg::ScanRunning() const
{
    return mScan && mScan->Running();
}

// ---- Scan ----

bool CCX02Dlg::EnsureSongsFolder()
{
    // An existing folder passes at once. Otherwise the default folder is made, or the user is
    // asked for another; false means there is still no usable folder.
    const QString folder = FromWide(Prefs().songsPath.Text());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    // The default folder is the program's to make; a folder the user chose
    // is not, since it may be a drive that is not mounted just now.
    const QString defaultFolder = FromWide(DefaultSongsFolder());
    // Both paths are cleaned before they are compared, so a trailing or doubled slash does not
    // make the default folder look like one the user chose. The tests for empty paths keep two
    // empty settings from counting as a match.
    if (!folder.isEmpty() && !defaultFolder.isEmpty() &&
        QDir::cleanPath(folder) == QDir::cleanPath(defaultFolder) && QDir().mkpath(folder))
        return true;
    const QString question = tr("The folder for your songs does not exist:\n\n%1\n\n"
                                "Would you like to choose another folder for your songs?")
                                 .arg(folder);
    if (mPrompts->Ask(question, TPromptButtons::YesNo, TPromptIcon::Question) != TPromptAnswer::Yes)
        return false;
    QString start = folder;
    // Climbs to the nearest folder that exists, so the dialog opens close to the old place. With
    // only /media present, /media/usb/songs becomes /media/usb and then /media. The last test ends
    // the loop at a path that is its own parent, such as the root.
    while (!start.isEmpty() && !QFileInfo(start).isDir() && QFileInfo(start).dir().path() != start)
        start = QFileInfo(start).dir().path();
    const std::optional<QString> chosen = mPrompts->FolderName(CxString(CxStr::kChooseSongsFolder), start);
    if (!chosen || chosen->isEmpty() || !QFileInfo(*chosen).isDir())
        return false;
    TCXPrefs& prefs = Prefs();
    {
        // The lock covers only the assignment and is released at the end of the block, before Save
        // is called.
        auto lock = prefs.Lock();
        prefs.songsPath = TPath(QDir::cleanPath(*chosen).toStdWString());
    }
    prefs.Save();
    return true;
}

void CCX02Dlg::StartScan()
{
    // The user who was just asked about the folder need not hear of it
    // again from the scan.
    mMissingFolderAsked = !EnsureSongsFolder();
    // The scan is started even when no folder was settled on. The snapshot is taken after the
    // folder check, so a folder chosen a moment ago is the one that gets scanned.
    if (!mScan->Start(Prefs().Snapshot()))
        mPrompts->Message(CxString(CxStr::kInternalError), TPromptIcon::Error);
}

void CCX02Dlg::StopScan()
{
    mScan->Stop();
}

void CCX02Dlg::OnRescanMessage()
{
    // The songbook is not read again: it stays as it is, unsaved edits and
    // all, and finds its songs again when the scan ends.
    Rescan();
}

void CCX02Dlg::Rescan()
{
    // Never waits: a running scan is told to stop and a new one starts at
    // once. The songbook keeps its entries (each holds its own copy of its
    // song) through any number of rescans.
    StopScan();
    // The old scan is stopped before the list is emptied, and the new one starts only afterwards.
    // The songbook is linked to the new list in OnScanFinished.
    mSongModel->Clear();
    UpdateSongCountLabel();
    StartScan();
}

// Takes over the entries it is given and brings the label up to date, so the count follows the
// list while a scan is still delivering.
void CCX02Dlg::OnScanSongs(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t)
{
    mSongModel->InsertEntries(std::move(songs));
    UpdateSongCountLabel();
}

// Replaces the names of the previous call rather than adding to them; an empty list hides the
// label.
void CCX02Dlg::ShowSkippedFiles(const std::vector<std::wstring>& names)
{
    mSkippedFiles.clear();
    for (const std::wstring& name : names)
        mSkippedFiles << FromWide(name);
    if (mSkippedFiles.isEmpty()) {
        mSkippedLabel->hide();
        return;
    }
    const int count = int(mSkippedFiles.size());
    const QString text = count == 1 ? tr("1 file was not a song") : tr("%1 files were not songs").arg(count);
    // The anchor makes the whole text a clickable link. The label reads it as rich text, so the
    // translated words are escaped first; the accessible name further down gets the same words
    // without markup.
    mSkippedLabel->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    // Caps the height of the tip. With 42 skipped files it shows 30 names and then "and 12 more";
    // with exactly 30 there is no extra line.
    constexpr int kTipNames = 30;
    QStringList tip = mSkippedFiles.mid(0, kTipNames);
    if (count > kTipNames)
        tip << tr("and %1 more").arg(count - kTipNames);
    mSkippedLabel->setToolTip(tip.join(QLatin1Char('\n')));
    mSkippedLabel->setAccessibleName(text);
    mSkippedLabel->show();
}

// The total comes from the song model and the shown count from the filter on top of it. With a
// filter text set, 12 matches among 340 songs read as "12 of 340"; without one only the total
// appears.
void CCX02Dlg::UpdateSongCountLabel()
{
    const int total = mSongModel->rowCount();
    const int shown = mFilterModel->rowCount();
    UpdateExamplesButton();
    if (mFilterModel->FilterText().isEmpty())
        mSongLabel->setText(CxFormat(CxStr::kSongsAvailable, total));
    else
        mSongLabel->setText(CxFormat(CxStr::kSongsAvailable, tr("%1 of %2").arg(shown).arg(total)));
}

void CCX02Dlg::OnScanFinished()
{
    // True for the first finished scan only, so a copy left by an earlier run is not offered again
    // after a rescan. A restored copy takes precedence and cancels the songbook that was waiting
    // to be loaded.
    const bool first = !std::exchange(mFirstScanDone, true);
    if (first && OfferLeftCopy()) {
        mLoadAfterScan.clear();
        mLoadAfterScanNamed = false;
    } else if (!mLoadAfterScan.empty()) {
        // The songbook of the command line, or the last one, once its songs
        // are known.
        const std::wstring path = std::exchange(mLoadAfterScan, std::wstring());
        // Both members are emptied as they are read, so a later rescan relinks the songbook in the
        // window instead of loading this file over it.
        const bool named = std::exchange(mLoadAfterScanNamed, false);
        // A named songbook that fails to load is always reported and stays among the recent ones.
        // One that was not named is passed over silently if its file is gone, and any failure
        // takes it off the recent list.
        if (!LoadSongbook(path, named) && !named)
            RemoveRecentSongbook(path);
    } else {
        RelinkSongbook();
    }
    // LoadSongbook sets this flag when it runs during a scan. The report has to follow the linking
    // above, or songs the scan has just found would be listed as missing.
    if (std::exchange(mReportMissingAfterScan, false))
        ReportMissingSongs();
    // Comes after the songbook is loaded or restored, because full screen and printing act on what
    // the songbook then holds.
    ApplyStartupOptions();
    mAddButton->setEnabled(mSongModel->rowCount() > 0);
    UpdateButtons();
    UpdateExamplesButton();
    emit scanFinished();
}

// Returns true only if the copy was restored. A start that prints or exports returns before
// looking, so it shows no question and leaves the copies for a later start.
bool CCX02Dlg::OfferLeftCopy()
{
    if (mOptions.flags & (TStartupOptions::kPrint | TStartupOptions::kHtml))
        return false;
    const std::optional<TSongbookRecovery::TLeftCopy> left = mRecovery->FindLeftCopy();
    if (!left)
        return false;
    std::vector<TSongbookEntry> entries;
    bool restored = false;
    // Only a copy that can be read is offered. An unreadable one is dropped below without a
    // question, just like one the user declines.
    if (ReadSongbook(TPath(left->copyPath), entries) == TSongbookReadStatus::Ok) {
        const QString name =
            left->songbookPath.empty() ? tr("a songbook not saved yet") : FromWide(left->songbookPath);
        const QString question = tr("Cantabrix did not end normally last time. Restore the changes to %1 "
                                    "(%n songs)?",
                                    nullptr, int(entries.size()))
                                     .arg(name);
        if (mPrompts->Ask(question, TPromptButtons::YesNo, TPromptIcon::Question) == TPromptAnswer::Yes) {
            SetSongbookEntries(entries);
            // The path and the unsaved flag are set after the entries, because filling the
            // songbook runs RemoveAll, which marks it changed. The flag stays set here: the
            // restored changes are not in the songbook's own file yet.
            mSongbook.SetPath(left->songbookPath);
            mSongbook.SetUnsaved(true);
            UpdateTitle();
            restored = true;
        }
    }
    mRecovery->DropLeftCopies();
    if (restored)
        ReportMissingSongs();
    return restored;
}

void CCX02Dlg::UpdateRecoveryCopy()
{
    // Once per turn of the event loop, however many changes came.
    if (mRecoveryPending)
        return;
    mRecoveryPending = true;
    // The zero timer fires after the current handler has returned, so the final state decides.
    // LoadSongbook, for instance, first marks the songbook changed through RemoveAll and then
    // clears the flag; by the time this runs there is nothing to save and the copy is forgotten.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a change that comes later asks for a new turn.
        mRecoveryPending = false;
        if (mShutDown)
            return;
        if (HasChangesToSave())
            mRecovery->Keep(mPrintModel->SongbookEntries(), mSongbook.Path());
        else
            mRecovery->Forget();
    });
}

// The preview holds a copy of its song and must be refreshed when Relink reports a change. The
// keys are refreshed whatever the result. The file name is passed on to Relink as it is, and a
// null pointer is allowed.
void CCX02Dlg::RelinkSongbook(const std::wstring* fileName)
{
    if (mPrintModel->Relink(mSongModel->Library(), Prefs().Snapshot(), fileName)) {
        RefreshMiniPreview();
        UpdateMainMenuChecks();
    }
    mPrintModel->RefreshKeys();
}

void CCX02Dlg::ReportMissingSongs()
{
    const std::vector<std::wstring> missing = mPrintModel->MissingNames();
    if (missing.empty())
        return;
    QStringList names;
    for (const std::wstring& name : missing)
        names << FromWide(name);
    mPrompts->Message(tr("These songs of the songbook were not found in the songs folder:\n\n%1\n\n"
                         "They stay in the songbook, marked as missing, and are left out of printing "
                         "and exports until they are found again.")
                          .arg(names.join(QLatin1Char('\n'))),
                      TPromptIcon::Warning);
}

void CCX02Dlg::ApplyStartupOptions()
{
    // The flags stay: they act again after every later scan.
    if (mOptions.flags & TStartupOptions::kFullScreen) {
        // The timers in this method let OnScanFinished complete first, so the buttons are set and
        // scanFinished is emitted before the command opens. Full screen takes precedence over the
        // print and HTML flags.
        QTimer::singleShot(0, mFullScreen, &CFullScreenCommands::ShowSongbook);
    } else if (mOptions.flags & (TStartupOptions::kPrint | TStartupOptions::kHtml)) {
        TCXPrefs& prefs = Prefs();
        {
            auto lock = prefs.Lock();
            // With both flags given the printer is used. The choice goes into the saved settings,
            // so it remains the output after this run.
            prefs.output = (mOptions.flags & TStartupOptions::kPrint) ? kOutputPrinter : kOutputHtml;
        }
        prefs.Save();
        UpdatePrintButton();
        QTimer::singleShot(0, mOutput, &COutputCommands::Print);
    }
}

// ---- Songbook entries ----

void CCX02Dlg::AddSelectedSongs()
{
    // The rows come sorted, so several songs are appended in the order of the song model. With
    // nothing selected the songbook is not marked as changed.
    const std::vector<int> rows = SelectedSongRows();
    if (!rows.empty()) {
        const TCXPrefs& prefs = Prefs();
        for (int row : rows) {
            const TLibraryEntry& entry = mSongModel->Entry(row);
            // Each entry gets its own copy with the settings of this moment, and the song in the
            // list is left alone. Adding the same song twice therefore gives two entries with
            // separate values.
            TSongFile song = entry.song;
            song.SetTransposition(prefs.transpose);
            song.SetPrintChords(prefs.printChords);
            song.SetPrintGrids(prefs.printGrids);
            mPrintModel->Append(song, entry.displayTitle);
        }
        // The new entry shows where it went.
        const QModelIndex added = mPrintModel->index(mPrintModel->Count() - 1, 0);
        mPrintView->selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        mPrintView->scrollTo(added);
        MarkChanged();
    }
    UpdatePrintListState();
}

void CCX02Dlg::UpdatePrintListState()
{
    if (mPrintModel->Empty())
        mPrintLabel->setText(CxString(CxStr::kSongbookEmpty));
    else
        mPrintLabel->setText(CxFormat(CxStr::kSongbookToPrint, mPrintModel->Count()));
    UpdateButtons();
}

// The buttons depend on whether the songbook holds entries, not on whether one is selected.
// RemoveSelected and MoveSelected can therefore be reached without a selection and test the row
// themselves.
void CCX02Dlg::UpdateButtons()
{
    const bool entries = !mPrintModel->Empty();
    for (QPushButton* button :
         {mRemoveButton, mRemoveAllButton, mMoveUpButton, mMoveDownButton, mPrintButton})
        button->setEnabled(entries);
    mAddButton->setEnabled(mSongModel->rowCount() > 0);
    UpdateMainMenuChecks();
}

void CCX02Dlg::RemoveSelected()
{
    const int row = SelectedPrintListIndex();
    if (row >= 0) {
        // The preview lets go of the entry before it is removed, while the row number still means
        // the same song.
        if (mPreviewFromPrintList && mPreviewRow == row)
            ShowPreviewSong(nullptr);
        mPrintModel->Remove(row);
    }
    UpdatePrintListState();
    if (mPrintModel->Empty())
        RemoveAll();
    RefreshMiniPreview();
    MarkChanged();
}

void CCX02Dlg::RemoveAll()
{
    if (mPreviewFromPrintList)
        ShowPreviewSong(nullptr);
    // The focus is read and moved before UpdatePrintListState disables the buttons, because Qt
    // passes the focus of a disabled widget on to the next one by itself.
    QWidget* focus = focusWidget();
    mPrintModel->Clear();
    if (focus == mRemoveButton || focus == mRemoveAllButton)
        mSongView->setFocus();
    UpdatePrintListState();
    MarkChanged();
}

void CCX02Dlg::MoveSelected(bool up)
{
    const int row = SelectedPrintListIndex();
    if (row < 0)
        return;
    // A move the model refuses leaves the selection alone and does not mark the songbook as
    // changed.
    const bool moved = up ? mPrintModel->MoveUp(row) : mPrintModel->MoveDown(row);
    if (!moved)
        return;
    // The selection follows the song: moving row 3 up selects row 2, so pressing the button again
    // moves the same song further.
    const int to = up ? row - 1 : row + 1;
    mPrintView->selectionModel()->setCurrentIndex(
        mPrintModel->index(to, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    MarkChanged();
}

// A row out of range or an unchanged speed is ignored, so setting the same value again does not
// make the songbook unsaved. The speed is stored in 16 bits and has to lie between -32768 and
// 32767.
void CCX02Dlg::SetEntryScrollSpeed(int row, int linesPerMinute)
{
    if (row < 0 || row >= mPrintModel->Count() || mPrintModel->Song(row).ScrollSpeed() == linesPerMinute)
        return;
    mPrintModel->Song(row).SetScrollSpeed(int16_t(linesPerMinute));
    MarkChanged();
}

void CCX02Dlg::MarkChanged()
{
    mSongbook.SetUnsaved(true);
    UpdateTitle();
}

// Does more than the title: it also schedules the recovery copy. Call it after the path and the
// unsaved flag are set, since both are read from here.
void CCX02Dlg::UpdateTitle()
{
    setWindowTitle(mSongbook.WindowTitle());
    UpdateRecoveryCopy();
    UpdateMainMenuChecks();
}

// ---- Songbook files ----

bool CCX02Dlg::LoadSongbook(const std::wstring& path, bool reportMissingFile)
{
    // The file is read into a local list first, and the songbook in the window is replaced only
    // once the whole read has succeeded.
    std::vector<TSongbookEntry> entries;
    const TSongbookReadStatus status = ReadSongbook(TPath(path), entries);
    if (status != TSongbookReadStatus::Ok) {
        QString reason;
        switch (status) {
        case TSongbookReadStatus::Missing:
            reason = tr("The file does not exist.");
            break;
        case TSongbookReadStatus::NotSongbook:
            reason = tr("The file is not a songbook.");
            break;
        default:
            reason = tr("The file cannot be read.");
            break;
        }
        // Only a missing file can be passed over in silence, and only when the caller asks for
        // that. A file that is there but is no songbook, or cannot be read, is always reported.
        if (status != TSongbookReadStatus::Missing || reportMissingFile)
            mPrompts->Message(CxString(CxStr::kSongbookOpenProblem) + QStringLiteral("\n\n") +
                                  FromWide(path) + QStringLiteral("\n\n") + reason,
                              TPromptIcon::Warning);
        // The songbook in the window stays as it was.
        return false;
    }

    SetSongbookEntries(entries);
    // Must follow SetSongbookEntries, which leaves the songbook marked as changed; in the other
    // order a freshly opened file would count as unsaved.
    mSongbook.SetPath(path);
    mSongbook.SetUnsaved(false);
    UpdateTitle();
    AddRecentSongbook(path);
    // While a scan runs the list is not complete yet: what is still missing
    // at its end is reported then.
    if (ScanRunning())
        mReportMissingAfterScan = true;
    else
        ReportMissingSongs();
    return true;
}

void CCX02Dlg::SetSongbookEntries(const std::vector<TSongbookEntry>& entries)
{
    // This marks the songbook as changed, so callers set the path and the unsaved flag after this
    // method returns.
    RemoveAll();
    mSongView->clearSelection();
    const TCXPrefValues prefs = Prefs().Snapshot();
    // Every entry comes in as missing and then finds its song by file name;
    // one that finds none stays, as it was read.
    const std::wstring songsFolder = prefs.songsPath.Text();
    for (const TSongbookEntry& entry : entries) {
        // Where the song would be; a name that would lead out of the songs
        // folder stands for the folder itself, which is never read as a song.
        const bool plain = !songsFolder.empty() && entry.fileName.find(L'/') == std::wstring::npos &&
                           entry.fileName != L"." && entry.fileName != L"..";
        // With the folder /home/me/songs, "hymn.txt" gives /home/me/songs/hymn.txt, while
        // "../hymn.txt" contains a slash and gives the folder alone. Transposition, chords and
        // scroll speed then come from the entry, and the grid flag from the settings.
        TSongFile song(TPath(plain ? songsFolder + L"/" + entry.fileName : songsFolder), prefs);
        song.SetPrintGrids(prefs.printGrids);
        song.SetTransposition(entry.transposition);
        song.SetPrintChords(entry.printChords);
        song.SetScrollSpeed(entry.scrollSpeed);
        mPrintModel->Append(song, entry.fileName, true, entry.fileName);
    }
    // Linking waits until every entry is in. During a scan the library is still partial, and
    // OnScanFinished links again for the songs that come later.
    mPrintModel->Relink(mSongModel->Library(), prefs);
    UpdatePrintListState();
    mPrintModel->RefreshKeys();
}

// Writes the entries and clears the unsaved flag, but does not adopt the path; SaveSongbookAs does
// that itself after a success.
bool CCX02Dlg::WriteSongbookTo(const std::wstring& path)
{
    // May still be 0 after a failed write; the message then uses EIO, so the user gets an error
    // text rather than the text for success.
    int error = 0;
    if (!WriteSongbook(TPath(path), mPrintModel->SongbookEntries(), &error)) {
        // The changes stay unsaved and the user hears why.
        mPrompts->Message(tr("Cantabrix could not save the songbook\n\n%1\n\n%2")
                              .arg(FromWide(path), QString::fromStdString(ErrorText(error ? error : EIO))),
                          TPromptIcon::Error);
        return false;
    }
    mSongbook.SetUnsaved(false);
    UpdateTitle();
    return true;
}

// An emptied songbook that has a file still counts, because saving it would change that file.
bool CCX02Dlg::HasChangesToSave() const
{
    // A songbook never saved counts once it holds songs; one emptied and
    // never saved holds nothing to lose.
    return mSongbook.Unsaved() && (mSongbook.HasPath() || !mPrintModel->Empty());
}

// True means the caller may go on and replace the songbook.
bool CCX02Dlg::MaySaveChanges()
{
    if (!HasChangesToSave())
        return true;
    const QString name = mSongbook.HasPath() ? FromWide(mSongbook.FileName()) : tr("Untitled");
    switch (mPrompts->Ask(tr("Save changes to the songbook \"%1\"?").arg(name),
                          TPromptButtons::SaveDiscardCancel, TPromptIcon::Question)) {
    case TPromptAnswer::Yes:
        // Answering yes is not enough: a failed write or a cancelled file dialog returns false,
        // and the caller stops with the songbook intact.
        return SaveSongbook();
    case TPromptAnswer::No:
        return true;
    default:
        return false;
    }
}

void CCX02Dlg::NewSongbook()
{
    if (!MaySaveChanges())
        return;
    // RemoveAll marks the songbook as changed, so the path and the flag are reset after it.
    RemoveAll();
    mSongbook.SetPath({});
    mSongbook.SetUnsaved(false);
    UpdateTitle();
}

QString CCX02Dlg::FileDialogStart(std::wstring_view kind, const QString& name)
{
    // The folder used last for this kind of file, else the documents folder.
    QString folder = FromWide(ReadLastFolder(kind));
    if (folder.isEmpty())
        folder = FromWide(DocumentsFolder());
    if (folder.isEmpty() || name.isEmpty())
        return folder;
    // Joins folder and name, as in /home/me/Documents and "Songbook.sgb". Without a name, as when
    // opening, the folder alone is returned above.
    return QDir(folder).filePath(name);
}

void CCX02Dlg::OpenSongbook()
{
    if (!MaySaveChanges())
        return;
    const std::optional<QString> file = mPrompts->OpenFileName(
        tr("Open Songbook"), CxString(CxStr::kSongbookFilesFilter), FileDialogStart(kSongbookFolders));
    if (!file)
        return;
    // Remembered before loading, so a file that turns out to be unreadable still counts for where
    // the next dialog starts.
    WriteLastFolder(kSongbookFolders, file->toStdWString());
    LoadSongbook(file->toStdWString(), true);
}

void CCX02Dlg::OpenRecentSongbook(const std::wstring& path)
{
    if (!MaySaveChanges())
        return;
    if (!LoadSongbook(path, true))
        RemoveRecentSongbook(path);
}

bool CCX02Dlg::SaveSongbook()
{
    // A songbook never saved is saved as a new file.
    if (!mSongbook.HasPath())
        return !mPrintModel->Empty() && SaveSongbookAs();
    if (!WriteSongbookTo(mSongbook.Path()))
        return false;
    AddRecentSongbook(mSongbook.Path());
    return true;
}

bool CCX02Dlg::SaveSongbookAs()
{
    // The songbook's own name, or a name that says what the file is.
    const QString name = mSongbook.HasPath() ? FromWide(mSongbook.FileName()) : tr("Songbook.sgb");
    const std::optional<QString> file =
        mPrompts->SaveFileName(tr("Save Songbook As"), CxString(CxStr::kSongbookFilesFilter),
                               QStringLiteral("sgb"), FileDialogStart(kSongbookFolders, name));
    bool saved = false;
    if (file) {
        WriteLastFolder(kSongbookFolders, file->toStdWString());
        if (WriteSongbookTo(file->toStdWString())) {
            // The new path is taken only after the write succeeded; otherwise the songbook keeps
            // its old file and its unsaved changes.
            mSongbook.SetPath(file->toStdWString());
            AddRecentSongbook(mSongbook.Path());
            saved = true;
        }
    }
    // WriteSongbookTo updated the title while the old path was still set, so it is updated again
    // for the new name.
    UpdateTitle();
    return saved;
}

// ---- Selection and the mini preview ----

void CCX02Dlg::OnSongSelectionChanged()
{
    const std::vector<int> rows = SelectedSongRows();
    UpdateMainMenuChecks();
    if (rows.empty()) {
        ShowPreviewSong(nullptr);
        return;
    }
    // The song last selected: the current row when it is selected.
    int row = rows.back();
    // The current row can be one that was just deselected. With rows 2, 5 and 9 selected, current
    // row 5 is previewed, but current row 7 is not selected and row 9, the last, is used.
    const QModelIndex current = mFilterModel->mapToSource(mSongView->currentIndex());
    if (current.isValid() && std::find(rows.begin(), rows.end(), current.row()) != rows.end())
        row = current.row();
    TSongFile song = mSongModel->Entry(row).song;
    song.SetPrintChords(Prefs().printChords);
    song.SetPrintGrids(Prefs().printGrids);
    // The row means a song model row here and a songbook row when the flag is true, so the two are
    // set together. RefreshMiniPreview uses them to tell which list to read again.
    mPreviewFromPrintList = false;
    mPreviewRow = row;
    mPreview->Refresh(&song);
}

void CCX02Dlg::OnPrintSelectionChanged()
{
    const int row = SelectedPrintListIndex();
    if (row < 0) {
        ShowPreviewSong(nullptr);
        return;
    }
    mPreviewFromPrintList = true;
    mPreviewRow = row;
    // The entry is shown with its own print flags and transposition, unlike a song from the song
    // list, which gets the flags of the settings.
    mPreview->Refresh(&mPrintModel->Item(row).song);
}

// A null song also resets the row to -1, which keeps RefreshMiniPreview from bringing the old song
// back.
void CCX02Dlg::ShowPreviewSong(const TSongFile* song)
{
    if (!song)
        mPreviewRow = -1;
    mPreview->Refresh(song);
}

// Runs the selection handler of the list the preview came from, provided that list still has a
// selection. In the other cases the preview is only refreshed, without being given a song.
void CCX02Dlg::RefreshMiniPreview()
{
    // The preview shows a copy of its entry: it takes the entry again, so a
    // change to it (transposition, print flags, options) shows at once.
    if (mPreviewRow >= 0 && mPreviewFromPrintList && SelectedPrintListIndex() >= 0)
        OnPrintSelectionChanged();
    else if (mPreviewRow >= 0 && !mPreviewFromPrintList && !SelectedSongRows().empty())
        OnSongSelectionChanged();
    else
        mPreview->Refresh();
    // Open song editors show the page with the settings of now as well.
    RefreshSongEditors();
}

// The position is in viewport coordinates, as indexAt expects. A click on an entry selects that
// entry alone; a click on empty space clears the selection, and the result is then false.
bool CCX02Dlg::PreparePrintListPopup(const QPoint& viewportPos)
{
    const QModelIndex index = mPrintView->indexAt(viewportPos);
    if (index.isValid())
        mPrintView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    else
        mPrintView->clearSelection();
    return SelectedPrintListIndex() >= 0;
}
