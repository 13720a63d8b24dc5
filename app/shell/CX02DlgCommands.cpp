// The commands of menu 134 that the main window carries out itself: songs,
// songbook and settings.
#include "shell/CX02Dlg.h"

#include "chordeditor/ChordrcEditor.h"
#include "help/UpdateCheck.h"
#include "import/SongImporter.h"
#include "options/OptionsGeneralPage.h"
#include "options/OptionsSheet.h"
#include "platform/Files.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "settings/LayoutProfile.h"
#include "settings/StringTable.h"
#include "settings/core/SettingsScript.h"
#include "shell/LibraryScan.h"
#include "shell/PrintListModel.h"
#include "shell/SongListModel.h"
#include "ui/CX02Ids.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <unistd.h>

namespace {

// Returns the one shared object by reference, so a write through it is seen wherever the
// preferences are read. Setters such as SetOutput hold its lock just around the assignment and let
// go before Save() runs.
TCXPrefs& Prefs()
{
    return TSingleton<TCXPrefs>::Instance();
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Shows the wait cursor for as long as it lives.
class TWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so the push here needs exactly one pop. Leaving that
    // to the destructor covers the early returns of the commands that use it.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time for a single push.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The song written when the template cannot be copied.
constexpr const char* kBuiltInSong = "{title:New Song Title}\n"
                                     "{subtitle:New Song Subtitle}\n"
                                     "{key:C}\n"
                                     "[C]Lyric [G]lyric [D]lyric\n"
                                     "[C]Lyric [G]lyric [D]lyric\n"
                                     "\n"
                                     "{start_of_chorus}\n"
                                     "[C]Refrain [G]refrain [D]refrain\n"
                                     "[C]Refrain [G]refrain [D]refrain\n"
                                     "{end_of_chorus}\n"
                                     "\n"
                                     "{comment:Printed with Cantabrix}\n";

// Descriptions and patterns alternate between single bars, and a double bar closes the list.
QString SettingsScriptFilter()
{
    return QObject::tr("Settings Files (*.reg)|*.reg|All Files (*.*)|*.*||");
}

} // namespace

// The common course of the menu's setters: change, save, then bring the print button, the song
// list and the preview up to date. The lock is not held while change runs, so change must take it
// around its own writes. Saving and refreshing also happen when change altered nothing.
void CCX02Dlg::ChangeSettings(const std::function<void(TCXPrefs&)>& change, bool rescanMovedFolder)
{
    TCXPrefs& prefs = Prefs();
    // A copy, not a reference: change may overwrite the path, and the comparison below needs the
    // old one.
    const TPath oldSongsPath = prefs.songsPath;
    change(prefs);
    prefs.Save();
    UpdatePrintButton();
    if (rescanMovedFolder && !(prefs.songsPath == oldSongsPath))
        Rescan();
    RefreshMiniPreview();
}

// The menu passes 1, 2 or 4 for discrete cells and 10 or 20 for one or two flowing columns.
void CCX02Dlg::SetSongsPerPage(int songsPerPage)
{
    ChangeSettings([songsPerPage](TCXPrefs& prefs) {
        auto lock = prefs.Lock();
        prefs.songsPerPage = songsPerPage;
    });
}

// ChangeSettings ends in UpdatePrintButton, which also moves the output combo box to the new
// value.
void CCX02Dlg::SetOutput(int output)
{
    ChangeSettings([output](TCXPrefs& prefs) {
        auto lock = prefs.Lock();
        prefs.output = output;
    });
}

// Changes the default and the entries already in the songbook, overwriting any choice made for a
// single entry in the popup menu.
void CCX02Dlg::SetPrintChordsForAll(bool printChords)
{
    ChangeSettings([this, printChords](TCXPrefs& prefs) {
        {
            // The inner block ends the lock before the entries are touched and before
            // ChangeSettings saves.
            auto lock = prefs.Lock();
            prefs.printChords = printChords;
        }
        for (int row = 0; row < mPrintModel->Count(); ++row)
            mPrintModel->Song(row).SetPrintChords(printChords);
        MarkChanged();
    });
}

void CCX02Dlg::TransposeAllBy(int halfSteps)
{
    // The preferences argument goes unused because TransposeAll stores the amount itself, under
    // the lock.
    ChangeSettings([this, halfSteps](TCXPrefs&) { TransposeAll(halfSteps); });
}

void CCX02Dlg::TransposeAllOther()
{
    ChangeSettings([this](TCXPrefs& prefs) {
        // The prompt starts from the present amount, and a cancelled one leaves all songs as they
        // are. The low byte of the answer is read back as a signed number: -2 & 0xFF is 254, which
        // as int8_t is -2 again.
        if (const std::optional<int> amount = mPrompts->TransposeSong(prefs.transpose))
            TransposeAll(int8_t(uint8_t(*amount & 0xFF)));
    });
}

void CCX02Dlg::ChooseSongsPath()
{
    // SetSongsPath scans a new folder itself.
    ChangeSettings([this](TCXPrefs&) { SetSongsPath(); }, false);
}

// Sets an absolute amount and does not add to the old one: with -1, an entry standing at +2 goes
// to -1. Nothing is saved here; the callers above go through ChangeSettings, which does that
// afterwards.
void CCX02Dlg::TransposeAll(int halfSteps)
{
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        prefs.transpose = int8_t(halfSteps);
    }
    for (int row = 0; row < mPrintModel->Count(); ++row)
        mPrintModel->Song(row).SetTransposition(int8_t(halfSteps));
    // Comes after the loop, so that the keys are worked out from the new transpositions.
    mPrintModel->RefreshKeys();
    MarkChanged();
}

// Runs change on the songbook entry that is selected, and does nothing when there is none. change
// returns false to say that it left the song alone; then the songbook is not marked as changed and
// neither key nor preview is refreshed.
void CCX02Dlg::ChangeSelectedEntry(const std::function<bool(TSongFile&)>& change)
{
    const int row = SelectedPrintListIndex();
    if (row < 0)
        return;
    TSongFile& song = mPrintModel->Song(row);
    if (!change(song))
        return;
    mPrintModel->RefreshKey(row);
    MarkChanged();
    // The preview may be showing a song from the song list or another entry, and then it must stay
    // as it is.
    if (mPreviewFromPrintList && mPreviewRow == row)
        ShowPreviewSong(&song);
}

void CCX02Dlg::TransposeSelectedEntryOther()
{
    ChangeSelectedEntry([this](TSongFile& song) {
        // Starts at the entry's own transposition, the number to change.
        const std::optional<int> amount = mPrompts->TransposeSong(song.Transposition());
        // Tests whether there is an answer, not its value: 0 is a valid answer that takes the
        // transposition away.
        if (!amount)
            return false;
        song.SetTransposition(int8_t(uint8_t(*amount & 0xFF)));
        return true;
    });
}

// index is the item's place in the popup's key menu. FillKeyMenu stores mPopupKeyItems in the same
// sorted order, so the place finds the key that was shown.
void CCX02Dlg::TransposeSelectedEntryToKey(std::size_t index)
{
    ChangeSelectedEntry([this, index](TSongFile& song) {
        // ReloadKeySets empties the list, after which no index is valid until the popup is filled
        // again. An item may also have no key behind it.
        if (index >= mPopupKeyItems.keys.size() || !mPopupKeyItems.keys[index])
            return false;
        TransposeToKey(song, *mPopupKeyItems.keys[index]);
        return true;
    });
}

void CCX02Dlg::SaveSongbookAsWithEntries()
{
    // UpdateMainMenuChecks grays the menu item for an empty songbook, but only at the moments it
    // is called, so the command checks for itself.
    if (!mPrintModel->Empty())
        SaveSongbookAs();
}

void CCX02Dlg::SelectAllSongs()
{
    // The filter box keeps Ctrl+A for its own text.
    if (mFilterBox->hasFocus()) {
        mFilterBox->selectAll();
    } else {
        mSongView->setFocus();
        mSongView->selectAll();
    }
}

// The address is read as UTF-8, and an empty one opens nothing.
void CCX02Dlg::OpenAddress(const char* address)
{
    if (const QString text = QString::fromUtf8(address); !text.isEmpty())
        mDesktop->OpenUrl(text);
}

void CCX02Dlg::ShowCustomChords()
{
    // Grids in the preview and the key menu's keys may change with the
    // user's chords.
    if (RunChordrcEditor(Prefs().ukuleleMode, this)) {
        ReloadKeySets();
        RefreshMiniPreview();
    }
}

// The combo box counts its rows from 0 and the outputs count from 1, so row 2 stores output 3.
// UpdatePrintButton goes the other way.
void CCX02Dlg::OutputChosen(int index)
{
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        prefs.output = index + 1;
    }
    prefs.Save();
    UpdatePrintButton();
}

void CCX02Dlg::UpdatePrintButton()
{
    const int output = Prefs().output;
    // The printer's caption, which also serves for a value that none of the cases names.
    int caption = 112;
    switch (output) {
    case kOutputText:
        caption = 113;
        break;
    case kOutputHtml:
        caption = 114;
        break;
    case kOutputChordPro:
        caption = 118;
        break;
    case kOutputRtf:
        caption = 280;
        break;
    default:
        break;
    }
    mPrintButton->setText(CxString(caption));
    // Only 1 to 5 have a row in the combo box: output 5 selects row 4. Other values leave the box
    // where it was.
    if (output >= 1 && output <= 5)
        mOutputCombo->setCurrentIndex(output - 1);
    UpdateMainMenuChecks();
}

// The step is added to the stored height of every printer font alike: with 10, heights of 120 and
// 160 become 130 and 170, so the difference between the fonts is kept.
void CCX02Dlg::ChangeFontSizes(int step)
{
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        for (LOGFONTW& font : prefs.printerFonts)
            font.lfHeight += step;
    }
    prefs.Save();
    RefreshMiniPreview();
}

void CCX02Dlg::ShowOptions(int page)
{
    TCXPrefs& prefs = Prefs();
    // Copied before the sheet opens, because the sheet works on the same preferences object and
    // the old values are needed to see what its OK changed.
    const bool useCapo = prefs.useCapo;
    const bool miniPreview = prefs.miniPreview;
    TQtOptionsPrompts prompts;
    CCX02OptionsSheet sheet(prefs, prompts, page, this);
    sheet.GeneralPage()->SetUpdateCheckAvailable(UpdateCheckAvailable());
    const bool accepted = sheet.exec() == QDialog::Accepted;
    // The sheet's custom chords editor replaces the user's chords at its own
    // OK, even when the sheet is then cancelled.
    ReloadKeySets();
    if (!accepted)
        return;
    // A changed capo setting asks for a full scan even when the user did not tick the box.
    // Otherwise it is enough to hand the print flags to the entries.
    if (sheet.RescanChecked() || prefs.useCapo != useCapo)
        Rescan();
    else
        ApplyPrintFlagsToAll();
    // Showing or hiding the mini preview alters the window's arrangement; other options leave it
    // alone.
    if (prefs.miniPreview != miniPreview)
        Relayout();
    UpdatePrintButton();
    RefreshMiniPreview();
}

void CCX02Dlg::ApplyPrintFlagsToAll()
{
    const TCXPrefs& prefs = Prefs();
    bool changed = false;
    for (int row = 0; row < mPrintModel->Count(); ++row) {
        TSongFile& song = mPrintModel->Song(row);
        // Only the chords flag is kept in the songbook file, but a changed
        // grids flag changes the printout all the same.
        changed = changed || song.PrintChords() != prefs.printChords || song.PrintGrids() != prefs.printGrids;
        // The comparison has to come before these two setters, since afterwards the song agrees
        // with the preferences and no change would be noticed.
        song.SetPrintChords(prefs.printChords);
        song.SetPrintGrids(prefs.printGrids);
    }
    if (changed)
        MarkChanged();
}

void CCX02Dlg::SaveOptionsSettings()
{
    const std::optional<QString> file =
        mPrompts->SaveFileName(tr("Save Options Settings"), SettingsScriptFilter(), QStringLiteral("reg"),
                               FileDialogStart(kSettingsFolders, tr("Cantabrix Settings.reg")));
    if (!file)
        return;
    // The folder is remembered as soon as it is chosen, even if writing the file fails later.
    WriteLastFolder(kSettingsFolders, file->toStdWString());
    // Saved first because the export is given a path and no preferences: values held only in
    // memory are stored by then.
    Prefs().Save();
    if (!ExportSettings(TPath(file->toStdWString())))
        mPrompts->Message(CxString(CxStr::kOptionsSaveFailed), TPromptIcon::Warning);
}

void CCX02Dlg::LoadOptionsSettings()
{
    const std::optional<QString> file = mPrompts->OpenFileName(tr("Load Options Settings"), SettingsScriptFilter(),
                                                               FileDialogStart(kSettingsFolders));
    if (!file)
        return;
    WriteLastFolder(kSettingsFolders, file->toStdWString());
    TCXPrefs& prefs = Prefs();
    // Both copies must be taken before the load, which overwrites the preferences in place.
    const TPath oldSongsPath = prefs.songsPath;
    const int8_t transpose = prefs.transpose;
    if (!LoadSettingsFile(prefs, TPath(file->toStdWString()))) {
        mPrompts->Message(CxString(CxStr::kOptionsLoadFailed), TPromptIcon::Warning);
        return;
    }
    // The all-songs transposition belongs to this run, not to the file.
    prefs.transpose = transpose;
    // The key sets come from a data value in the preferences, which the file may have replaced.
    ReloadKeySets();
    if (!(prefs.songsPath == oldSongsPath))
        Rescan();
    // The file can switch the mini preview on or off, so the window is laid out again before the
    // preview is refreshed.
    Relayout();
    UpdatePrintButton();
    RefreshMiniPreview();
}

void CCX02Dlg::ShowAbout()
{
    mPrompts->About(CxString(CxStr::kAppName) + QLatin1Char(' ') + FromWide(VersionText()),
                    tr("A song-sheet publisher for ChordPro songs.\nCopyright (C) Quillfen."));
}

void CCX02Dlg::RevealSongs()
{
    const QString folder = FromWide(Prefs().songsPath.Text());
    if (!mDesktop->OpenUrl(folder))
        mPrompts->Message(tr("Cantabrix could not open the songs folder in the file manager:\n\n%1").arg(folder),
                          TPromptIcon::Warning);
}

void CCX02Dlg::SetSongsPath()
{
    const std::optional<QString> folder =
        mPrompts->FolderName(CxString(CxStr::kChooseSongsFolder), FromWide(Prefs().songsPath.Text()));
    // A cancelled prompt and an empty answer both keep the present folder.
    if (!folder || folder->isEmpty())
        return;
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        // cleanPath drops doubled and trailing separators and resolves dots, so
        // /home/songs/../music/ is stored as /home/music.
        prefs.songsPath = TPath(QDir::cleanPath(*folder).toStdWString());
    }
    prefs.Save();
    Rescan();
}

// Three ways to open a song, tried in order: the built-in editor when none is named, the named
// program, and last whatever the desktop uses for the file. The message appears only when the last
// one fails too.
void CCX02Dlg::OpenWithSongEditor(const std::wstring& songPath)
{
    const QString editor = FromWide(Prefs().songEditor);
    const QString song = FromWide(songPath);
    if (editor.isEmpty()) {
        OpenSongEditorWindow(songPath);
        return;
    }
    // A named editor is started with the song as its argument, never through
    // a shell, so no character of a file name can change what runs.
    if (!editor.isEmpty() && QFileInfo(editor).isFile() && mDesktop->StartProgram(editor, {song}))
        return;
    // Reached when the named editor is not an existing file or did not start. A bare program name
    // counts as a file only if it is found relative to the current directory.
    if (!mDesktop->OpenUrl(song))
        mPrompts->Message(CxFormat(CxStr::kEditorNotFound, editor), TPromptIcon::Warning);
}

// Finds a free name, fills the file from the template or the built-in text, opens it in the editor
// and scans the folder so that the song shows up in the list.
void CCX02Dlg::NewSongFromTemplate()
{
    TWaitCursor wait;
    const QString folder = FromWide(Prefs().songsPath.Text());
    // A name of our own in the songs folder, never one that exists.
    QString target;
    // Another round is needed only when the name with .txt is already taken. A failed mkstemp ends
    // the loop at once, with target still empty.
    for (int attempt = 0; attempt < 100 && target.isEmpty(); ++attempt) {
        // mkstemp wants the six X at the very end of the name and replaces them in place, hence
        // the writable string and the extension left for later: SngXXXXXX might become Sngk3Tq9a.
        std::string pattern = QDir(folder).filePath(QStringLiteral("SngXXXXXX")).toStdString();
        // With no folder set, the name would be a relative one and the file would land in the
        // current directory.
        const int fd = folder.isEmpty() ? -1 : ::mkstemp(pattern.data());
        if (fd < 0)
            break;
        ::close(fd);
        ::unlink(pattern.c_str());
        // The file mkstemp made only served to get the name and is gone by now; the song itself
        // gets the name with .txt.
        const QString candidate = QString::fromStdString(pattern) + QStringLiteral(".txt");
        if (!QFileInfo::exists(candidate))
            target = candidate;
    }
    if (target.isEmpty()) {
        mPrompts->Message(CxString(CxStr::kNewSongFailed), TPromptIcon::Warning);
        return;
    }
    std::wstring templateName = Prefs().GetDataValue(kKeySongTemplate);
    if (templateName.empty())
        templateName = L"NewSong.txt";
    // QFile::copy fails when the template is missing and does not overwrite an existing target.
    if (!QFile::copy(FromWide(templateName), target)) {
        // The file lives in this block only, so it is closed and its text written out before the
        // permissions are set and the editor opens it.
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(kBuiltInSong) < 0) {
            mPrompts->Message(CxString(CxStr::kNewSongFailed), TPromptIcon::Warning);
            return;
        }
    }
    // QFile::copy carries the permissions over, so a read-only template would otherwise give a
    // song that cannot be saved.
    QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    OpenWithSongEditor(target.toStdWString());
    Rescan();
}

void CCX02Dlg::EditSongs()
{
    TWaitCursor wait;
    for (int row : SelectedSongRows())
        OpenWithSongEditor(mSongModel->Entry(row).song.Path().Text());
}

void CCX02Dlg::DeleteSongs()
{
    const std::vector<int> rows = SelectedSongRows();
    if (rows.empty())
        return;
    QStringList files;
    // The paths are taken before the question is asked: while it is open, the song list may be
    // refreshed and the row numbers may then mean other songs.
    for (int row : rows)
        files << FromWide(mSongModel->Entry(row).song.Path().Text());
    const QString question =
        files.size() == 1
            ? tr("Are you sure you want to move \"%1\" to the trash?").arg(QFileInfo(files[0]).fileName())
            : tr("Are you sure you want to move these %1 song files to the trash?").arg(files.size());
    if (mPrompts->Ask(question, TPromptButtons::YesNo, TPromptIcon::Question) != TPromptAnswer::Yes)
        return;
    TWaitCursor wait;
    QStringList failed;
    for (const QString& file : files)
        if (!mDesktop->MoveToTrash(file))
            failed << file;
    // One moved file is enough for a scan: with 3 files and 2 failures the list has changed, with
    // 3 failures it has not.
    if (failed.size() < files.size())
        Rescan();
    if (!failed.isEmpty())
        mPrompts->Message(
            tr("Cantabrix could not move these files to the trash:\n\n%1").arg(failed.join('\n')),
            TPromptIcon::Warning);
}

void CCX02Dlg::ImportSongs()
{
    const QString filter = CxString(CxStr::kTextFilesFilter);
    const QStringList sources = mPrompts->OpenFileNames(tr("Import Song"), filter, FileDialogStart(kImportFolders));
    if (sources.isEmpty())
        return;
    WriteLastFolder(kImportFolders, sources.constFirst().toStdWString());
    // A snapshot, so that all files of one import are read with the same settings while the
    // prompts are open.
    const TCXPrefValues prefs = Prefs().Snapshot();
    const QString songsFolder = FromWide(prefs.songsPath.Text());
    int saved = 0;
    // A single file lets the user choose the target name. Several files are imported after one
    // question, under names made from their own.
    if (sources.size() == 1) {
        TSongImporter importer(prefs);
        const int32_t result = importer.ImportFile(TPath(sources[0].toStdWString()));
        if (result == TSongImporter::kNothingImported) {
            mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
            return;
        }
        // The song was imported but deserves a look, so the user is told and the import goes on.
        if (result == TSongImporter::kImportedCheck)
            mPrompts->Message(CxString(CxStr::kImportCheck), TPromptIcon::Warning);
        const std::optional<QString> target =
            mPrompts->SaveFileName(tr("Save Imported Song"), filter, QStringLiteral("txt"), songsFolder);
        if (!target) {
            mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
            return;
        }
        if (importer.WriteFile(TPath(target->toStdWString())))
            saved = 1;
    } else {
        if (mPrompts->Ask(CxString(CxStr::kImportManyFiles), TPromptButtons::YesNo, TPromptIcon::Question) !=
            TPromptAnswer::Yes) {
            mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
            return;
        }
        for (const QString& source : sources) {
            // A new importer for each file, so nothing of one song is carried into the next.
            TSongImporter importer(prefs);
            if (importer.ImportFile(TPath(source.toStdWString())) == TSongImporter::kNothingImported)
                continue;
            // The old extension stays in the name: song.pro becomes song.pro_imp.txt and song.txt
            // becomes song.txt_imp.txt, so the two do not collide.
            const QString target =
                QDir(songsFolder).filePath(QFileInfo(source).fileName() + QStringLiteral("_imp.txt"));
            if (importer.WriteFile(TPath(target.toStdWString())))
                ++saved;
        }
    }
    // Also reached when songs were read but could not be written, since saved counts written
    // files.
    if (saved == 0) {
        mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
        return;
    }
    if (mPrompts->Ask(CxFormat(CxStr::kImportedSongs, saved), TPromptButtons::YesNo, TPromptIcon::Question) ==
        TPromptAnswer::Yes)
        Rescan();
}
