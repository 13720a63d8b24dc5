// The commands of menu 134 that the main window carries out itself, and the
// routing of the others to the features that plug in.
#include "shell/CX02Dlg.h"

#include "import/SongImporter.h"
#include "platform/Files.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "settings/LayoutProfile.h"
#include "settings/StringTable.h"
#include "settings/core/SettingsScript.h"
#include "shell/LibraryScan.h"
#include "shell/PrintListModel.h"
#include "shell/ShellHooks.h"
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

#ifndef CX_HELP_PAGE_URL
#define CX_HELP_PAGE_URL ""
#endif
#ifndef CX_HOME_PAGE_URL
#define CX_HOME_PAGE_URL ""
#endif

namespace {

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
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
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

QString SettingsScriptFilter()
{
    return QObject::tr("Settings Files (*.reg)|*.reg|All Files (*.*)|*.*||");
}

} // namespace

void CCX02Dlg::OnCommand(int command)
{
    if (command >= CxCmd::kSettingsRangeFirst && command <= CxCmd::kSettingsRangeLast) {
        OnSettingsCommand(command);
        return;
    }
    switch (command) {
    case CxCmd::kNewSongFile:
        NewSongFromTemplate();
        break;
    case CxCmd::kEditSong:
        EditSongs();
        break;
    case CxCmd::kDeleteSong:
        DeleteSongs();
        break;
    case CxCmd::kImportSong:
        ImportSongs();
        break;
    case CxCmd::kRevealSongs:
        RevealSongs();
        break;
    case CxCmd::kRescanSongs:
        Rescan();
        break;
    case CxCmd::kNewSongbook:
        NewSongbook();
        break;
    case CxCmd::kOpenSongbook:
        OpenSongbook();
        break;
    case CxCmd::kSaveSongbook:
        SaveSongbook();
        break;
    case CxCmd::kSaveSongbookAs:
        if (!mPrintModel->Empty())
            SaveSongbookAs();
        break;
    case CxCmd::kPageSetup:
        ShowPageSetup(*this);
        break;
    case CxCmd::kPrintPreview:
        if (!mPrintModel->Empty() && Prefs().output == kOutputPrinter)
            ShowPrintPreview(*this);
        break;
    case CxCmd::kPrint:
        OutputSongbook(*this, false);
        break;
    case CxCmd::kPrintContentsOnly:
        if (Prefs().output != kOutputText)
            OutputSongbook(*this, true);
        break;
    case CxCmd::kExit:
        close();
        break;
    case CxCmd::kHelpPageLayout:
        ShowHelpTopic(*this, THelpTopic::PageLayout);
        break;
    case CxCmd::kFontsBigger:
        ChangeFontSizes(10);
        break;
    case CxCmd::kFontsSmaller:
        ChangeFontSizes(-10);
        break;
    case CxCmd::kFontsPrinter:
    case CxCmd::kFontsFullScreen:
        if (ShowFontsDialog(*this, command == CxCmd::kFontsFullScreen))
            RefreshMiniPreview();
        break;
    case CxCmd::kSaveOptionsSettings:
        SaveOptionsSettings();
        break;
    case CxCmd::kLoadOptionsSettings:
        LoadOptionsSettings();
        break;
    case CxCmd::kOptionsGeneral:
    case CxCmd::kOptionsChordsGrids:
    case CxCmd::kOptionsPrinter:
    case CxCmd::kOptionsHtml:
    case CxCmd::kOptionsFullScreen:
    case CxCmd::kOptionsDataValues:
        ShowOptions(command - CxCmd::kOptionsGeneral);
        break;
    case CxCmd::kCustomChords:
        ShowCustomChords(*this);
        break;
    case CxCmd::kFullScreen:
        if (mPrintModel->Empty())
            mPrompts->Message(tr("The songbook is empty, so there is nothing to show full screen.\n"
                                 "Add songs to the songbook first, or select songs in the song list "
                                 "and choose Instant Full Screen."),
                              TPromptIcon::Information);
        else
            ShowFullScreen(*this);
        break;
    case CxCmd::kInstantFullScreen:
        if (!SelectedSongRows().empty())
            ShowInstantFullScreen(*this);
        break;
    case CxCmd::kPerformanceView:
        ShowPerformanceView(*this);
        break;
    case CxCmd::kHelpContents:
        ShowHelpTopic(*this, THelpTopic::Contents);
        break;
    case CxCmd::kHelpSearch:
        ShowHelpTopic(*this, THelpTopic::Search);
        break;
    case CxCmd::kHelpIndex:
        ShowHelpTopic(*this, THelpTopic::Index);
        break;
    case CxCmd::kFormattingCodesHelp:
        ShowFormattingCodesHelp(*this);
        break;
    case CxCmd::kReleaseNotes:
        ShowReleaseNotes(*this);
        break;
    case CxCmd::kHelpPage:
        if (const QString address = QString::fromUtf8(CX_HELP_PAGE_URL); !address.isEmpty())
            mDesktop->OpenUrl(address);
        break;
    case CxCmd::kHomePage:
        if (const QString address = QString::fromUtf8(CX_HOME_PAGE_URL); !address.isEmpty())
            mDesktop->OpenUrl(address);
        break;
    case CxCmd::kAbout:
        ShowAbout();
        break;
    case CxCmd::kSelectAll:
        // The filter box keeps Ctrl+A for its own text.
        if (mFilterBox->hasFocus()) {
            mFilterBox->selectAll();
        } else {
            mSongView->setFocus();
            mSongView->selectAll();
        }
        break;
    default:
        break;
    }
}

void CCX02Dlg::OnSettingsCommand(int command)
{
    TCXPrefs& prefs = Prefs();
    const TPath oldSongsPath = prefs.songsPath;
    {
        auto lock = prefs.Lock();
        switch (command) {
        case CxCmd::kLayout1Cell:
            prefs.songsPerPage = 1;
            break;
        case CxCmd::kLayout2Cells:
            prefs.songsPerPage = 2;
            break;
        case CxCmd::kLayout4Cells:
            prefs.songsPerPage = 4;
            break;
        case CxCmd::kLayout1Column:
            prefs.songsPerPage = 10;
            break;
        case CxCmd::kLayout2Columns:
            prefs.songsPerPage = 20;
            break;
        case CxCmd::kPrintChords:
        case CxCmd::kNoPrintChords:
            prefs.printChords = command == CxCmd::kPrintChords;
            break;
        case CxCmd::kOutputPrinter:
            prefs.output = kOutputPrinter;
            break;
        case CxCmd::kOutputText:
            prefs.output = kOutputText;
            break;
        case CxCmd::kOutputHtml:
            prefs.output = kOutputHtml;
            break;
        case CxCmd::kOutputChordPro:
            prefs.output = kOutputChordPro;
            break;
        case CxCmd::kOutputRtf:
            prefs.output = kOutputRtf;
            break;
        default:
            break;
        }
    }
    switch (command) {
    case CxCmd::kPrintChords:
    case CxCmd::kNoPrintChords:
        for (int row = 0; row < mPrintModel->Count(); ++row)
            mPrintModel->Song(row).SetPrintChords(prefs.printChords);
        MarkChanged();
        break;
    case CxCmd::kTransposeMinus3:
    case CxCmd::kTransposeMinus2:
    case CxCmd::kTransposeMinus1:
    case CxCmd::kTransposeNone:
    case CxCmd::kTransposePlus1:
    case CxCmd::kTransposePlus2:
    case CxCmd::kTransposePlus3:
        TransposeAll(CxCmd::TransposeAmount(command));
        break;
    case CxCmd::kTransposeOther:
        if (const std::optional<int> amount = mPrompts->TransposeSong(prefs.transpose))
            TransposeAll(int8_t(uint8_t(*amount & 0xFF)));
        break;
    case CxCmd::kSetSongsPath:
        SetSongsPath();
        break;
    default:
        break;
    }
    prefs.Save();
    UpdatePrintButton();
    if (!(prefs.songsPath == oldSongsPath) && command != CxCmd::kSetSongsPath)
        Rescan();
    RefreshMiniPreview();
}

void CCX02Dlg::TransposeAll(int halfSteps)
{
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        prefs.transpose = int8_t(halfSteps);
    }
    for (int row = 0; row < mPrintModel->Count(); ++row)
        mPrintModel->Song(row).SetTransposition(int8_t(halfSteps));
    mPrintModel->RefreshKeys();
    MarkChanged();
}

void CCX02Dlg::OnPopupCommand(int command)
{
    const int row = SelectedPrintListIndex();
    if (row < 0)
        return;
    TSongFile& song = mPrintModel->Song(row);
    if (command == CxCmd::kPrintChords) {
        song.SetPrintChords(!song.PrintChords());
    } else if (command >= CxCmd::kTransposeMinus3 && command <= CxCmd::kTransposePlus3) {
        song.SetTransposition(int8_t(CxCmd::TransposeAmount(command)));
    } else if (command == CxCmd::kTransposeOther) {
        // Starts at the entry's own transposition, the number to change.
        const std::optional<int> amount = mPrompts->TransposeSong(song.Transposition());
        if (!amount)
            return;
        song.SetTransposition(int8_t(uint8_t(*amount & 0xFF)));
    } else if (command >= kKeyMenuFirstCommand && command <= CxCmd::kToKeyLast) {
        const std::size_t index = std::size_t(command - kKeyMenuFirstCommand);
        if (index >= mPopupKeyItems.keys.size() || !mPopupKeyItems.keys[index])
            return;
        TransposeToKey(song, *mPopupKeyItems.keys[index]);
    } else {
        return;
    }
    mPrintModel->RefreshKey(row);
    MarkChanged();
    if (mPreviewFromPrintList && mPreviewRow == row)
        ShowPreviewSong(&song);
}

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
    if (output >= 1 && output <= 5)
        mOutputCombo->setCurrentIndex(output - 1);
    UpdateMainMenuChecks();
}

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
    const bool useCapo = prefs.useCapo;
    const bool miniPreview = prefs.miniPreview;
    const TOptionsSheetResult result = ShowOptionsSheet(*this, page);
    // The sheet's custom chords editor replaces the user's chords at its own
    // OK, even when the sheet is then cancelled.
    ReloadKeySets();
    if (!result.accepted)
        return;
    if (result.rescanRequested || prefs.useCapo != useCapo)
        Rescan();
    else
        ApplyPrintFlagsToAll();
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
    WriteLastFolder(kSettingsFolders, file->toStdWString());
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
    const TPath oldSongsPath = prefs.songsPath;
    const int8_t transpose = prefs.transpose;
    if (!LoadSettingsFile(prefs, TPath(file->toStdWString()))) {
        mPrompts->Message(CxString(CxStr::kOptionsLoadFailed), TPromptIcon::Warning);
        return;
    }
    // The all-songs transposition belongs to this run, not to the file.
    prefs.transpose = transpose;
    ReloadKeySets();
    if (!(prefs.songsPath == oldSongsPath))
        Rescan();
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
    if (!folder || folder->isEmpty())
        return;
    TCXPrefs& prefs = Prefs();
    {
        auto lock = prefs.Lock();
        prefs.songsPath = TPath(QDir::cleanPath(*folder).toStdWString());
    }
    prefs.Save();
    Rescan();
}

void CCX02Dlg::OpenWithSongEditor(const std::wstring& songPath)
{
    const QString editor = FromWide(Prefs().songEditor);
    const QString song = FromWide(songPath);
    if (editor.isEmpty()) {
        OpenSongEditorWindow(*this, songPath);
        return;
    }
    // A named editor is started with the song as its argument, never through
    // a shell, so no character of a file name can change what runs.
    if (!editor.isEmpty() && QFileInfo(editor).isFile() && mDesktop->StartProgram(editor, {song}))
        return;
    if (!mDesktop->OpenUrl(song))
        mPrompts->Message(CxFormat(CxStr::kEditorNotFound, editor), TPromptIcon::Warning);
}

void CCX02Dlg::NewSongFromTemplate()
{
    TWaitCursor wait;
    const QString folder = FromWide(Prefs().songsPath.Text());
    // A name of our own in the songs folder, never one that exists.
    QString target;
    for (int attempt = 0; attempt < 100 && target.isEmpty(); ++attempt) {
        std::string pattern = QDir(folder).filePath(QStringLiteral("SngXXXXXX")).toStdString();
        const int fd = folder.isEmpty() ? -1 : ::mkstemp(pattern.data());
        if (fd < 0)
            break;
        ::close(fd);
        ::unlink(pattern.c_str());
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
    if (!QFile::copy(FromWide(templateName), target)) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(kBuiltInSong) < 0) {
            mPrompts->Message(CxString(CxStr::kNewSongFailed), TPromptIcon::Warning);
            return;
        }
    }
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
    const TCXPrefValues prefs = Prefs().Snapshot();
    const QString songsFolder = FromWide(prefs.songsPath.Text());
    int saved = 0;
    if (sources.size() == 1) {
        TSongImporter importer(prefs);
        const int32_t result = importer.ImportFile(TPath(sources[0].toStdWString()));
        if (result == TSongImporter::kNothingImported) {
            mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
            return;
        }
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
            TSongImporter importer(prefs);
            if (importer.ImportFile(TPath(source.toStdWString())) == TSongImporter::kNothingImported)
                continue;
            const QString target =
                QDir(songsFolder).filePath(QFileInfo(source).fileName() + QStringLiteral("_imp.txt"));
            if (importer.WriteFile(TPath(target.toStdWString())))
                ++saved;
        }
    }
    if (saved == 0) {
        mPrompts->Message(CxString(CxStr::kNothingImported), TPromptIcon::Warning);
        return;
    }
    if (mPrompts->Ask(CxFormat(CxStr::kImportedSongs, saved), TPromptButtons::YesNo, TPromptIcon::Question) ==
        TPromptAnswer::Yes)
        Rescan();
}
