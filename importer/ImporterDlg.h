#pragma once

#include "prefs/CXPrefs.h"

#include <QDBusConnection>
#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TImporterPrompts;

// The importer's one window: the user types, pastes or opens (File > Open,
// or a file dropped on the window) a song written as chord lines over lyric
// lines, fills in the heading, and saves it as a ChordPro song. Afterwards
// every running main window is told to rescan its songs folder. The fields
// keep their contents after saving, so the song can be corrected and saved
// again.
class CCXImporterDlg final : public QDialog
{
    Q_OBJECT
public:
    // Control and command ids; each widget carries its id as object name.
    enum TId : int
    {
        kIdOk = 1,
        kIdAbout = 16,
        kIdTitle = 1000,
        kIdSubtitle = 1001,
        kIdArtist = 1002,
        kIdCopyright = 1003,
        kIdSongText = 1004,
        kIdSaveSong = 1005,
        kIdExit = 1006,
        kIdBefore = 1008,
        kIdComment = 1009,
        kIdAfter = 1010,
        kIdKey = 1011
    };
    static constexpr int kHeadingLimit = 200; // characters of title, subtitle, artist, copyright
    static constexpr int kMinimumWidth = 420;
    static constexpr int kMinimumHeight = 280;

    // prefs: the settings as loaded at start ("Songs Path", "Song Encoding"
    // and the "Import" thresholds are read from it).
    CCXImporterDlg(TImporterPrompts& prompts, const TCXPrefValues& prefs, QWidget* parent = nullptr);
    ~CCXImporterDlg() override;

    // The bus on which the rescan signal goes out (the session bus unless a
    // test gives another).
    void SetRescanBus(const QDBusConnection& bus) { m_bus = bus; }

    // Save Song: convert, ask for the file, write it, signal the rescan.
    void SaveSong();
    // File > Open: asks for a text file and opens it.
    void OpenFile();
    // Puts the file's text into the song text box (an undoable change, so
    // nothing typed is lost) and, when no title is typed yet, its name into
    // the title. False, after telling the user, when it cannot be read.
    bool OpenSongFile(const QString& file);
    // The hidden Exit button: closes after the user agreed.
    void AskExit();
    void ShowAbout();

    // The 31 keys in the order they are added; the box shows them sorted.
    static const QStringList& KeyEntries();

    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* SubtitleEdit() const { return m_subtitle; }
    QLineEdit* ArtistEdit() const { return m_artist; }
    QLineEdit* CopyrightEdit() const { return m_copyright; }
    QLineEdit* CommentEdit() const { return m_comment; }
    QRadioButton* AfterButton() const { return m_after; }
    QRadioButton* BeforeButton() const { return m_before; }
    QPlainTextEdit* SongTextEdit() const { return m_songText; }
    QComboBox* KeyBox() const { return m_key; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ExitButton() const { return m_exit; }
    QPushButton* OkButton() const { return m_ok; }
    QAction* AboutAction() const { return m_aboutAction; }
    QAction* OpenAction() const { return m_openAction; }
    QAction* SaveAction() const { return m_saveAction; }
    QStatusBar* StatusLine() const { return m_status; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Files dropped on the song text box are opened, not pasted as names.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillKeys();

    TImporterPrompts& m_prompts;
    TCXPrefValues m_prefs;
    QDBusConnection m_bus;

    QLineEdit* m_title = nullptr;
    QLineEdit* m_subtitle = nullptr;
    QLineEdit* m_artist = nullptr;
    QLineEdit* m_copyright = nullptr;
    QLineEdit* m_comment = nullptr;
    QRadioButton* m_after = nullptr;
    QRadioButton* m_before = nullptr;
    QPlainTextEdit* m_songText = nullptr;
    QComboBox* m_key = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_ok = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QStatusBar* m_status = nullptr;
    // Where the user last opened and saved a file in this session.
    QString m_openFolder;
    QString m_saveFolder;
};
