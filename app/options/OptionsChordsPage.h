/*
 * Declares a page whose plain members form a working copy between the widgets and the settings.
 * LoadControls and StoreControls move values between members and widgets, and OnOK commits the
 * members.
 */
#pragma once
// Chords / Grids page of the options sheet: chords and grids printing, the
// grid sizes, do-re-mi, the capo, and the custom chords editor.

#include "options/OptionsPage.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CCX02PPageChords : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageChords(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_general.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

protected:
    void OnSetActive() override;

private:
    // Gives the unit conversion direct access to the members; a new length field has to be added
    // here to be converted too.
    std::array<float*, 3> Lengths() { return {&mGridMin, &mGridMax, &mGridSpace}; }
    void UpdateEnabling();
    void EditCustomChords();

    QCheckBox* mPrintChordsBox;
    QCheckBox* mPrintGridsBox;
    QRadioButton* mGuitar;
    QRadioButton* mUkulele;
    QCheckBox* mFriendlyBox;
    QLineEdit* mFriendlyKeysEdit;
    QLineEdit* mNoGridsEdit;
    QLineEdit* mGridMinEdit;
    QLineEdit* mGridMaxEdit;
    QLineEdit* mGridSpaceEdit;
    QLabel* mUnitLabel;
    QCheckBox* mDoReMiBox;
    QCheckBox* mUseCapoBox;
    QLineEdit* mMaxCapoEdit;

    bool mPrintChords;
    bool mPrintGrids;
    bool mUkuleleMode;
    // The negation of the setting printUnfriendlyGrids.
    bool mOnlyFriendly;
    QString mFriendlyKeys;
    QString mNoGrids;
    // The three grid lengths are in the page's unit; OnOK passes them through Inches.
    float mGridMin;
    float mGridMax;
    float mGridSpace;
    bool mDoReMi;
    bool mUseCapo;
    // Wider than the int8_t it is saved as, so an oversized entry survives intact until OnOK
    // checks its range.
    int mMaxCapo;
};
