#pragma once
// General page of the options sheet: output destination, units, table of
// contents, song editor, songs folder, encoding, mini preview, update check.

#include "options/OptionsPage.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CCX02PPageGeneral : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageGeneral(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    bool OnKillActive() override;
    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_general.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

    // "Rescan": checked by any change of the songs folder; read after OK.
    bool RescanChecked() const;
    // Whether "Automatically check for updates" can be used at all (the
    // program may be built without an update address).
    void SetUpdateCheckAvailable(bool available);

private:
    void BrowseEditor();
    void BrowseSongsPath();

    QButtonGroup* m_outputGroup;
    QRadioButton* m_inches;
    QRadioButton* m_mm;
    QCheckBox* m_reorderBox;
    QCheckBox* m_tocBox;
    QLineEdit* m_tocTextEdit;
    QCheckBox* m_tocNumbersBox;
    QCheckBox* m_tocNppBox;
    QCheckBox* m_autoNumberBox;
    QLineEdit* m_editorEdit;
    QLineEdit* m_songsPathEdit;
    QCheckBox* m_rescanBox;
    QCheckBox* m_recurseBox;
    QCheckBox* m_utf8Box;
    QCheckBox* m_miniPreviewBox;
    QCheckBox* m_updateBox;

    int m_output;
    bool m_unitsMm;
    bool m_reorder;
    bool m_printToc;
    QString m_tocText;
    bool m_tocNumbers;
    bool m_tocNpp;
    bool m_autoNumber;
    QString m_editor;
    QString m_songsPath;
    bool m_recurse;
    bool m_utf8;
    bool m_miniPreview;
    bool m_updateCheck;
};
