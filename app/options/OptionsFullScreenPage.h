#pragma once
// Full Screen page of the options sheet: columns, blank slides, controls,
// monitor, transition, margins, background, footer, fonts and colours; the
// stage view, the audience's chords, the page-turner keys, the fit of songs
// to the slides and what Instant Full Screen opens.

#include "options/OptionsPage.h"

#include <QPoint>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class CCX02PPageFullScreen : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageFullScreen(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_fullscreen.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

    const LOGFONTW* WorkingFonts() const { return m_fonts; }
    void SetCopySource(std::function<const LOGFONTW*()> source) { m_copySource = std::move(source); }

private:
    // Fills the box with the monitors; the index of the one holding the point.
    static int FillMonitors(QComboBox* box, QPoint point);
    void FillTransitions();
    void SetFonts();
    void SetAllFontsColor();
    void SetBackgroundColor();
    void BrowsePicture();

    QRadioButton* m_oneColumn;
    QRadioButton* m_twoColumns;
    QCheckBox* m_blankFirstBox;
    QCheckBox* m_blankBetweenBox;
    QCheckBox* m_blankLastBox;
    QCheckBox* m_projectorBox;
    QCheckBox* m_mouseBox;
    QCheckBox* m_arrowsBox;
    QCheckBox* m_fromSelectedBox;
    QComboBox* m_monitorBox;
    QComboBox* m_transitionBox;
    QLineEdit* m_transitionTimeEdit;
    QLineEdit* m_marginHorzEdit;
    QLineEdit* m_marginVertEdit;
    QLineEdit* m_tabCharsEdit;
    QLineEdit* m_pictureEdit;
    QComboBox* m_footerBox;
    QCheckBox* m_stageBox;
    QComboBox* m_stageMonitorBox;
    QCheckBox* m_audienceChordsBox;
    QLineEdit* m_keysNextEdit;
    QLineEdit* m_keysPreviousEdit;
    QCheckBox* m_autoFitBox;
    QSpinBox* m_autoFitMinBox;
    QCheckBox* m_instantPerformanceBox;

    bool m_two;
    bool m_blankFirst;
    bool m_blankBetween;
    bool m_blankLast;
    bool m_projector;
    bool m_mouse;
    bool m_arrows;
    bool m_fromSelected;
    int m_monitorIndex = -1;
    int32_t m_transition;
    float m_transitionTime;
    uint8_t m_marginHorz;
    uint8_t m_marginVert;
    uint8_t m_tabChars;
    QString m_picture;
    QString m_footer;
    COLORREF m_background;
    bool m_stage;
    int m_stageMonitorIndex = -1;
    bool m_audienceChords;
    QString m_keysNext;
    QString m_keysPrevious;
    bool m_autoFit;
    int m_autoFitMin;
    bool m_instantPerformance;
    LOGFONTW m_fonts[kFontCount];
    COLORREF m_colors[kFontCount];

    std::function<const LOGFONTW*()> m_copySource;
};
