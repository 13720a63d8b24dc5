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
    std::array<float*, 3> Lengths() { return {&m_gridMin, &m_gridMax, &m_gridSpace}; }
    void UpdateEnabling();
    void EditCustomChords();

    QCheckBox* m_printChordsBox;
    QCheckBox* m_printGridsBox;
    QRadioButton* m_guitar;
    QRadioButton* m_ukulele;
    QCheckBox* m_friendlyBox;
    QLineEdit* m_friendlyKeysEdit;
    QLineEdit* m_noGridsEdit;
    QLineEdit* m_gridMinEdit;
    QLineEdit* m_gridMaxEdit;
    QLineEdit* m_gridSpaceEdit;
    QLabel* m_unitLabel;
    QCheckBox* m_doReMiBox;
    QCheckBox* m_useCapoBox;
    QLineEdit* m_maxCapoEdit;

    bool m_printChords;
    bool m_printGrids;
    bool m_ukuleleMode;
    bool m_onlyFriendly;
    QString m_friendlyKeys;
    QString m_noGrids;
    float m_gridMin;
    float m_gridMax;
    float m_gridSpace;
    bool m_doReMi;
    bool m_useCapo;
    int m_maxCapo;
};
