// The song list's scan and the songbook: adding, removing and ordering
// entries, the songbook file, the rescan that keeps the songbook.
#include "shell/CX02Dlg.h"

#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "shell/CX02Ids.h"
#include "shell/LayoutProfile.h"
#include "shell/LibraryScan.h"
#include "shell/PrintListModel.h"
#include "shell/ShellHooks.h"
#include "shell/SongListModel.h"
#include "shell/StringTable.h"
#include "song/SongTitles.h"
#include "song/Songbook.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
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
    return std::exchange(mOptions.htmlPath, std::wstring());
}

std::vector<TSongFile> CCX02Dlg::PrintListSongs() const
{
    return mPrintModel->Songs();
}

int CCX02Dlg::PrintListCount() const
{
    return mPrintModel->Count();
}

int CCX02Dlg::SelectedPrintListIndex() const
{
    const QModelIndexList rows = mPrintView->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

std::vector<int> CCX02Dlg::SelectedSongRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : mSongView->selectionModel()->selectedRows())
        rows.push_back(mFilterModel->mapToSource(index).row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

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
    const QString folder = FromWide(Prefs().songsPath.Text());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    // The default folder is the program's to make; a folder the user chose
    // is not, since it may be a drive that is not mounted just now.
    const QString defaultFolder = FromWide(DefaultSongsFolder());
    if (!folder.isEmpty() && !defaultFolder.isEmpty() &&
        QDir::cleanPath(folder) == QDir::cleanPath(defaultFolder) && QDir().mkpath(folder))
        return true;
    const QString question = tr("The folder for your songs does not exist:\n\n%1\n\n"
                                "Would you like to choose another folder for your songs?")
                                 .arg(folder);
    if (mPrompts->Ask(question, TPromptButtons::YesNo, TPromptIcon::Question) != TPromptAnswer::Yes)
        return false;
    QString start = folder;
    while (!start.isEmpty() && !QFileInfo(start).isDir() && QFileInfo(start).dir().path() != start)
        start = QFileInfo(start).dir().path();
    const std::optional<QString> chosen = mPrompts->FolderName(CxString(CxStr::kChooseSongsFolder), start);
    if (!chosen || chosen->isEmpty() || !QFileInfo(*chosen).isDir())
        return false;
    TCXPrefs& prefs = Prefs();
    {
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
    if (!mScan->Start(Prefs().Snapshot()))
        mPrompts->Message(CxString(CxStr::kInternalError), TPromptIcon::Error);
}

void CCX02Dlg::StopScan()
{
    mScan->Stop();
}

void CCX02Dlg::OnRescanMessage()
{
    StopScan();
    mSongModel->Clear();
    UpdateSongCountLabel();
    StartScan();
}

void CCX02Dlg::Rescan()
{
    StopScan();
    std::wstring copy;
    if (CreateTempFile(L"CX", copy)) {
        mSongbook.SetPendingRescanCopy(copy);
        if (WriteSongbookTo(copy))
            mSongbook.SetUnsaved(false);
    }
    RemoveAll();
    mSongModel->Clear();
    UpdateSongCountLabel();
    StartScan();
}

void CCX02Dlg::OnScanSongs(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t)
{
    mSongModel->InsertEntries(std::move(songs));
    UpdateSongCountLabel();
}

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
    StopScan(); // the thread has ended: this only joins it
    const std::wstring pending = mSongbook.PendingRescanCopy();
    if (!pending.empty()) {
        LoadSongbook(pending);
        std::remove(NativePath(pending).c_str());
        mSongbook.SetPendingRescanCopy({});
    } else if (mSongbook.HasPath()) {
        LoadSongbook(mSongbook.Path());
    }
    ApplyStartupOptions();
    mAddButton->setEnabled(mSongModel->rowCount() > 0);
    UpdateButtons();
    UpdateExamplesButton();
    emit scanFinished();
}

void CCX02Dlg::ApplyStartupOptions()
{
    // The flags stay: they act again after every later scan.
    if (mOptions.flags & TStartupOptions::kFullScreen) {
        QTimer::singleShot(0, this, [this] { OnCommand(CxCmd::kFullScreen); });
    } else if (mOptions.flags & (TStartupOptions::kPrint | TStartupOptions::kHtml)) {
        TCXPrefs& prefs = Prefs();
        {
            auto lock = prefs.Lock();
            prefs.output = (mOptions.flags & TStartupOptions::kPrint) ? kOutputPrinter : kOutputHtml;
        }
        prefs.Save();
        UpdatePrintButton();
        QTimer::singleShot(0, this, [this] { OnCommand(CxCmd::kPrint); });
    }
}

// ---- Songbook entries ----

void CCX02Dlg::AddSelectedSongs()
{
    const std::vector<int> rows = SelectedSongRows();
    if (!rows.empty()) {
        const TCXPrefs& prefs = Prefs();
        for (int row : rows) {
            const TLibraryEntry& entry = mSongModel->Entry(row);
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
    const bool moved = up ? mPrintModel->MoveUp(row) : mPrintModel->MoveDown(row);
    if (!moved)
        return;
    const int to = up ? row - 1 : row + 1;
    mPrintView->selectionModel()->setCurrentIndex(
        mPrintModel->index(to, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    MarkChanged();
}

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

void CCX02Dlg::UpdateTitle()
{
    setWindowTitle(mSongbook.WindowTitle());
    UpdateMainMenuChecks();
}

// ---- Songbook files ----

bool CCX02Dlg::LoadSongbook(const std::wstring& path)
{
    bool ok = true;
    TFileStatus status;
    if (!StatFile(path, status)) {
        mPrompts->Message(CxString(CxStr::kSongbookOpenProblem));
        ok = false;
    } else {
        RemoveAll();
        mSongView->clearSelection();
        std::vector<TSongbookEntry> entries;
        if (ReadSongbook(TPath(path), entries) != TSongbookReadStatus::Ok) {
            mPrompts->Message(CxString(CxStr::kSongbookOpenProblem));
            ok = false;
        }
        const TCXPrefs& prefs = Prefs();
        // Songs are looked up in the whole list, whatever the filter shows.
        for (const TSongFile& song : ResolveSongbook(entries, mSongModel->Library(), prefs))
            mPrintModel->Append(song, DisplayTitle(song, prefs));
        UpdatePrintListState();
    }
    mPrintModel->RefreshKeys();
    mSongbook.SetUnsaved(false);
    UpdateTitle();
    return ok;
}

bool CCX02Dlg::WriteSongbookTo(const std::wstring& path)
{
    if (!WriteSongbook(TPath(path), mPrintModel->SongbookEntries()))
        return false;
    mSongbook.SetUnsaved(false);
    UpdateTitle();
    return true;
}

void CCX02Dlg::NewSongbook()
{
    RemoveAll();
    mSongbook.SetPath({});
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
    return QDir(folder).filePath(name);
}

void CCX02Dlg::OpenSongbook()
{
    const std::optional<QString> file = mPrompts->OpenFileName(
        tr("Open Songbook"), CxString(CxStr::kSongbookFilesFilter), FileDialogStart(kSongbookFolders));
    if (!file)
        return;
    WriteLastFolder(kSongbookFolders, file->toStdWString());
    mSongbook.SetPath(file->toStdWString());
    LoadSongbook(mSongbook.Path());
}

void CCX02Dlg::SaveSongbook()
{
    if (mSongbook.HasPath())
        WriteSongbookTo(mSongbook.Path());
}

void CCX02Dlg::SaveSongbookAs()
{
    if (mPrintModel->Empty())
        return;
    // The songbook's own name, or a name that says what the file is.
    const QString name = mSongbook.HasPath() ? FromWide(mSongbook.FileName()) : tr("Songbook.sgb");
    const std::optional<QString> file =
        mPrompts->SaveFileName(tr("Save Songbook As"), CxString(CxStr::kSongbookFilesFilter),
                               QStringLiteral("sgb"), FileDialogStart(kSongbookFolders, name));
    if (file) {
        WriteLastFolder(kSongbookFolders, file->toStdWString());
        mSongbook.SetPath(file->toStdWString());
        WriteSongbookTo(mSongbook.Path());
    }
    UpdateTitle();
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
    const QModelIndex current = mFilterModel->mapToSource(mSongView->currentIndex());
    if (current.isValid() && std::find(rows.begin(), rows.end(), current.row()) != rows.end())
        row = current.row();
    TSongFile song = mSongModel->Entry(row).song;
    song.SetPrintChords(Prefs().printChords);
    song.SetPrintGrids(Prefs().printGrids);
    mPreviewFromPrintList = false;
    mPreviewRow = row;
    ShowSongInMiniPreview(mPreview, &song);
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
    ShowSongInMiniPreview(mPreview, &mPrintModel->Item(row).song);
}

void CCX02Dlg::ShowPreviewSong(const TSongFile* song)
{
    if (!song)
        mPreviewRow = -1;
    ShowSongInMiniPreview(mPreview, song);
}

void CCX02Dlg::RefreshMiniPreview()
{
    // The preview shows a copy of its entry: it takes the entry again, so a
    // change to it (transposition, print flags, options) shows at once.
    if (mPreviewRow >= 0 && mPreviewFromPrintList && SelectedPrintListIndex() >= 0)
        OnPrintSelectionChanged();
    else if (mPreviewRow >= 0 && !mPreviewFromPrintList && !SelectedSongRows().empty())
        OnSongSelectionChanged();
    else
        ::RefreshMiniPreview(mPreview);
}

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
