#pragma once

// The main window of CX02: the song list on the left, the songbook on the
// right with the mini preview below it, the output controls at the bottom,
// menu 134 and a status bar. Each command's action is connected to the object
// that carries it out: the window itself for songs, songbook and settings,
// COutputCommands for output, CFullScreenCommands for full screen; the
// models, the scan controller and the songbook state hold the logic.

#include "platform/WinTypes.h"
#include "settings/StartupOptions.h"
#include "shell/SongbookState.h"
#include "song/Library.h"
#include "song/SongFile.h"
#include "song/Songbook.h"
#include "song/Transpose.h"
#include "ui/CommandActions.h"
#include "ui/ShellDesktop.h"
#include "ui/ShellPrompts.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CCX02MiniPreview;
class CFullScreenCommands;
class CLibraryScan;
class COutputCommands;
class TCXPrefs;
class TSongbookRecovery;
class CPrintListModel;
class CSongFilterModel;
class CSongListModel;
class QAction;
class QComboBox;
class QGridLayout;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

class CCX02Dlg final : public QMainWindow
{
    Q_OBJECT
public:
    // prompts / desktop: nullptr for the real message boxes, file dialogs and
    // desktop services; tests pass their own.
    explicit CCX02Dlg(TStartupOptions options, std::unique_ptr<TShellPrompts> prompts = nullptr,
                      std::unique_ptr<TShellDesktop> desktop = nullptr, QWidget* parent = nullptr);
    ~CCX02Dlg() override;

    // ---- For the objects that carry out the window's commands ----
    // All on the user-interface thread. Worker threads never call the
    // window: they post to it with QMetaObject::invokeMethod(&dlg, ...,
    // Qt::QueuedConnection).
    TShellPrompts& Prompts() { return *mPrompts; }
    TShellDesktop& Desktop() { return *mDesktop; }
    const TStartupOptions& StartupOptions() const { return mOptions; }
    // The command line's HTML path, emptied: only the first job uses it.
    std::wstring TakeHtmlPath();
    std::vector<TSongFile> PrintListSongs() const;
    // The entries whose songs were found (the ones outputs take); the file
    // names of the others go to *missing.
    std::vector<TSongFile> AvailablePrintListSongs(std::vector<std::wstring>* missing = nullptr) const;
    int PrintListCount() const;
    int SelectedPrintListIndex() const;
    std::vector<TSongFile> SelectedSongListSongs();
    std::wstring SongbookFileName() const { return mSongbook.FileName(); }
    void Rescan();
    void ApplyPrintFlagsToAll();
    void Relayout();
    void UpdatePrintButton();
    void RefreshMiniPreview();
    // The song file at the path changed on disk (saved by the editor, or by
    // any program): its song-list row alone is taken again.
    void RefreshSongEntry(const std::wstring& path);
    // A folder of the songs folder went away: its songs leave the list.
    void ForgetSongFolder(const std::wstring& folder);
    // Takes the key menu's keys afresh from the chord table and "Keys
    // Transpose", after either may have changed; the old keys (and any
    // definitions the custom chords editor replaced meanwhile) are let go.
    void ReloadKeySets();
    CCX02MiniPreview* MiniPreview() const { return mPreview; }
    COutputCommands& Output() const { return *mOutput; }
    // The update check, once the first scan was posted (again for tests):
    // asks through the window's prompts, opens the download page with its
    // desktop.
    void StartUpdateCheck();

    // ---- The window's parts, for tests and screenshots ----
    QAction* Action(int command) const;
    QTreeView* SongList() const { return mSongView; }
    QTreeView* PrintList() const { return mPrintView; }
    CSongListModel& SongModel() const { return *mSongModel; }
    CSongFilterModel& FilterModel() const { return *mFilterModel; }
    CPrintListModel& PrintModel() const { return *mPrintModel; }
    const TSongbookState& Songbook() const { return mSongbook; }
    QMenu* PrintListPopup() const { return mPopup; }
    QLineEdit* FilterBox() const { return mFilterBox; }
    bool ScanRunning() const;

    // Window state from the command line (maximised or minimised), applied
    // once the window is shown.
    void ApplyStartupWindowState();

    // Songbook operations behind the buttons and commands.
    void AddSelectedSongs();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(bool up);
    // Reads a songbook file into the window, which makes it the current
    // songbook. A file that is missing (said only when reportMissingFile),
    // unreadable or not a songbook is reported and leaves the window's
    // songbook as it was; false then.
    bool LoadSongbook(const std::wstring& path, bool reportMissingFile = true);
    // Writes the entries to the file; a failure is reported with the
    // system's reason and leaves the changes unsaved.
    bool WriteSongbookTo(const std::wstring& path);
    // Unsaved changes worth a question: a songbook never saved counts once
    // it holds songs.
    bool HasChangesToSave() const;
    // "Save changes?" with Save, Discard and Cancel when there are changes
    // to save: true when the caller may go on (saved or discarded).
    bool MaySaveChanges();
    // The songbook files opened or saved lately, for the File menu.
    void OpenRecentSongbook(const std::wstring& path);
    // The autoscroll speed the performance view set for the entry at a row.
    void SetEntryScrollSpeed(int row, int linesPerMinute);

    // The per-song popup for the entry at a row: acts as a click there first;
    // false (no menu) when no entry is selected afterwards.
    bool PreparePrintListPopup(const QPoint& viewportPos);

    // Window placement as the 44-byte record.
    void SavePlacement();
    void RestorePlacement();
    // The normal geometry a stored record gives: a left or top edge beyond
    // the virtual screen moves to 0, the other edges stay; at least the
    // minimum size.
    static QRect PlacementGeometry(const WINDOWPLACEMENT& placement, const QRect& virtualScreen);
    // Where the window opens when no placement was stored: a comfortable
    // share of the screen's free area, centred.
    static QRect FirstStartGeometry(const QRect& available);
    // The program's icon (the desktop theme's, else the one built in).
    static QIcon ProgramIcon();

public slots:
    // The rescan signal ("CX02_Rescan", also sent to itself at start): as
    // Rescan(); the songbook is never read again from its file.
    void OnRescanMessage();

signals:
    // A scan ended without being stopped, after the songbook was reopened and
    // the start-up options applied.
    void scanFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (CX02Dlg.cpp, CX02DlgMenu.cpp).
    void BuildControls();
    void BuildMenu();
    void BuildPopup();
    void UpdateMainMenuChecks();
    void UpdatePopupChecks();
    void FillKeyMenu(QMenu* menu, const TSongFile* song, bool perSong);
    // The columns of a list: fitted to their texts, the song's title taking
    // the rest of the width, until the user sets widths of his own.
    struct TColumnFit
    {
        QTreeView* view = nullptr;
        bool byUser = false;
        int songWidth = 0; // the user's width of "Song", the least it gets
        bool pending = false;
    };
    void WatchColumns(TColumnFit& fit);
    static int LeaveRoomForTitles(QTreeView& view);
    void FitColumns(TColumnFit& fit);
    void RestoreColumnWidths();
    // Enter, Delete, Shift+F10, Escape and the arrows where the lists and
    // the filter give them a meaning; true when the key was used.
    bool ListKeyPressed(QObject* watched, const QKeyEvent& key);
    void OpenPrintListPopupAtCurrent();
    // The example songs that come with the program: the button in the empty
    // song list copies them into the songs folder.
    static QString ExampleSongsFolder();
    void UpdateExamplesButton();
    void AddExampleSongs();
    void SaveColumnWidths();

    // Commands (CX02DlgCommands.cpp).
    // A command of the Options menu: the change is made, the settings are
    // saved, the print button and the preview follow (a songs folder that
    // moved is scanned when rescanMovedFolder).
    void ChangeSettings(const std::function<void(TCXPrefs&)>& change, bool rescanMovedFolder = true);
    void SetSongsPerPage(int songsPerPage);
    void SetOutput(int output);
    void SetPrintChordsForAll(bool printChords);
    void TransposeAllBy(int halfSteps);
    void TransposeAllOther();
    void ChooseSongsPath();
    // A command of the songbook's popup on the selected entry: nothing
    // without one, or when change says false; else the entry's key, the
    // songbook's state and the preview follow.
    void ChangeSelectedEntry(const std::function<bool(TSongFile&)>& change);
    void TransposeSelectedEntryOther();
    void TransposeSelectedEntryToKey(std::size_t index);
    void SaveSongbookAsWithEntries();
    void SelectAllSongs();
    void OpenAddress(const char* address);
    void ShowCustomChords();
    // The song editor window (CX02DlgEditor.cpp): Edit Song and New Song
    // File open it when "Song Editor" names no program.
    void OpenSongEditorWindow(const std::wstring& songPath);
    // The song list follows the disk (CX02DlgLibrary.cpp): after every scan
    // the songs folder is watched, and each song file added, changed,
    // renamed or removed takes its row of the song list again.
    void WatchSongsFolder();
    void NewSongFromTemplate();
    void OpenWithSongEditor(const std::wstring& songPath);
    void EditSongs();
    void DeleteSongs();
    void ImportSongs();
    void SetSongsPath();
    void ChangeFontSizes(int step);
    void ShowOptions(int page);
    void SaveOptionsSettings();
    void LoadOptionsSettings();
    void ShowAbout();
    void RevealSongs();
    void TransposeAll(int halfSteps);
    void OutputChosen(int index);

    // Songbook and scan (CX02DlgSongbook.cpp).
    // Where a file dialog for a kind of file starts: the folder used last
    // for that kind, else the documents folder; with a name, the path of
    // that name in it (the name the dialog suggests).
    static QString FileDialogStart(std::wstring_view kind, const QString& name = {});
    static constexpr std::wstring_view kSongbookFolders = L"Songbooks";
    static constexpr std::wstring_view kSettingsFolders = L"Settings";
    static constexpr std::wstring_view kImportFolders = L"Imports";
    void NewSongbook();
    void OpenSongbook();
    // False when the songbook was not saved (cancelled or failed).
    bool SaveSongbook();
    bool SaveSongbookAs();
    void FillRecentMenu();
    // Every entry (or those of one file name) finds its song again in the
    // song list.
    void RelinkSongbook(const std::wstring* fileName = nullptr);
    // Names the entries whose songs were not found, if any.
    void ReportMissingSongs();
    // A missing songs folder: the default one is made, for another one the
    // user may choose a new folder. False when there is still none.
    bool EnsureSongsFolder();
    void StartScan();
    void StopScan();
    void OnScanSongs(std::vector<std::unique_ptr<TLibraryEntry>> songs, std::size_t count);
    void OnScanFinished();
    void ApplyStartupOptions();
    void UpdateSongCountLabel();
    // "2 files were not songs" in the status bar, the names in its tip and
    // in the box it opens.
    void ShowSkippedFiles(const std::vector<std::wstring>& names);
    void UpdatePrintListState();
    void MarkChanged();
    void UpdateTitle();
    void UpdateButtons();
    void OnSongSelectionChanged();
    void OnPrintSelectionChanged();
    std::vector<int> SelectedSongRows() const;
    void ShowPreviewSong(const TSongFile* song);

    TStartupOptions mOptions;
    std::unique_ptr<TShellPrompts> mPrompts;
    std::unique_ptr<TShellDesktop> mDesktop;
    TSongbookState mSongbook;

    CSongListModel* mSongModel = nullptr;
    CSongFilterModel* mFilterModel = nullptr;
    CPrintListModel* mPrintModel = nullptr;
    CLibraryScan* mScan = nullptr;

    QLabel* mSongLabel = nullptr;
    QLabel* mPrintLabel = nullptr;
    QLineEdit* mFilterBox = nullptr;
    QTreeView* mSongView = nullptr;
    QTreeView* mPrintView = nullptr;
    CCX02MiniPreview* mPreview = nullptr;
    QPushButton* mAddButton = nullptr;
    QPushButton* mExamplesButton = nullptr;
    QPushButton* mRemoveButton = nullptr;
    QPushButton* mRemoveAllButton = nullptr;
    QPushButton* mMoveUpButton = nullptr;
    QPushButton* mMoveDownButton = nullptr;
    QPushButton* mFullScreenButton = nullptr;
    QPushButton* mPrintButton = nullptr;
    QComboBox* mOutputCombo = nullptr;
    QGridLayout* mGrid = nullptr;

    TCommandActions mCommands{this};
    COutputCommands* mOutput = nullptr;
    CFullScreenCommands* mFullScreen = nullptr;
    QMenu* mTransposeMenu = nullptr; // Options, All Songs, Transpose
    QMenu* mMainKeyMenu = nullptr;
    QMenu* mPopup = nullptr;
    QMenu* mPopupKeyMenu = nullptr;
    std::map<int, QAction*> mPopupActions;
    TTransposeKeySets mKeySets;
    TKeyMenuItems mPopupKeyItems; // the keys shown when the popup's key menu was filled

    // The songbook read when the first scan ends (the command line's, or the
    // last one), and whether it was named on the command line.
    std::wstring mLoadAfterScan;
    // The crash copy of the songbook, kept up to date after every change.
    std::unique_ptr<TSongbookRecovery> mRecovery;
    bool mRecoveryPending = false;
    bool mFirstScanDone = false;
    void UpdateRecoveryCopy();
    // After an abnormal end: offers the songbook then open; true when it
    // was restored.
    bool OfferLeftCopy();
    // Makes the entries the songbook's (each finds its song, or stays
    // missing).
    void SetSongbookEntries(const std::vector<TSongbookEntry>& entries);
    bool mLoadAfterScanNamed = false;
    bool mReportMissingAfterScan = false;
    QMenu* mRecentMenu = nullptr;
    QLabel* mSkippedLabel = nullptr;
    QStringList mSkippedFiles;

    bool mPlacementRestored = false;
    bool mColumnsMade = false;
    bool mShutDown = false;
    bool mMissingFolderAsked = false;
    TColumnFit mSongColumns;
    TColumnFit mPrintColumns;
    bool mFittingColumns = false;
    int mPreviewRow = -1; // entry the preview shows, for redraws after a change
    bool mPreviewFromPrintList = false;
};
