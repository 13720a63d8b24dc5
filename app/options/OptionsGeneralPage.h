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

    QButtonGroup* mOutputGroup;
    QRadioButton* mInches;
    QRadioButton* mMm;
    QCheckBox* mReorderBox;
    QCheckBox* mTocBox;
    QLineEdit* mTocTextEdit;
    QCheckBox* mTocNumbersBox;
    QCheckBox* mTocNppBox;
    QCheckBox* mAutoNumberBox;
    QLineEdit* mEditorEdit;
    QLineEdit* mSongsPathEdit;
    QCheckBox* mRescanBox;
    QCheckBox* mRecurseBox;
    QCheckBox* mUtf8Box;
    QCheckBox* mMiniPreviewBox;
    QCheckBox* mUpdateBox;

    int mOutput;
    bool mUnitsMm;
    bool mReorder;
    bool mPrintToc;
    QString mTocText;
    bool mTocNumbers;
    bool mTocNpp;
    bool mAutoNumber;
    QString mEditor;
    QString mSongsPath;
    bool mRecurse;
    bool mUtf8;
    bool mMiniPreview;
    bool mUpdateCheck;
};
