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

    const LOGFONTW* WorkingFonts() const { return mFonts; }
    void SetCopySource(std::function<const LOGFONTW*()> source) { mCopySource = std::move(source); }

private:
    // Fills the box with the monitors; the index of the one holding the point.
    static int FillMonitors(QComboBox* box, QPoint point);
    void FillTransitions();
    void SetFonts();
    void SetAllFontsColor();
    void SetBackgroundColor();
    void BrowsePicture();

    QRadioButton* mOneColumn;
    QRadioButton* mTwoColumns;
    QCheckBox* mBlankFirstBox;
    QCheckBox* mBlankBetweenBox;
    QCheckBox* mBlankLastBox;
    QCheckBox* mProjectorBox;
    QCheckBox* mMouseBox;
    QCheckBox* mArrowsBox;
    QCheckBox* mFromSelectedBox;
    QComboBox* mMonitorBox;
    QComboBox* mTransitionBox;
    QLineEdit* mTransitionTimeEdit;
    QLineEdit* mMarginHorzEdit;
    QLineEdit* mMarginVertEdit;
    QLineEdit* mTabCharsEdit;
    QLineEdit* mPictureEdit;
    QComboBox* mFooterBox;
    QCheckBox* mStageBox;
    QComboBox* mStageMonitorBox;
    QCheckBox* mAudienceChordsBox;
    QLineEdit* mKeysNextEdit;
    QLineEdit* mKeysPreviousEdit;
    QCheckBox* mAutoFitBox;
    QSpinBox* mAutoFitMinBox;
    QCheckBox* mInstantPerformanceBox;

    bool mTwo;
    bool mBlankFirst;
    bool mBlankBetween;
    bool mBlankLast;
    bool mProjector;
    bool mMouse;
    bool mArrows;
    bool mFromSelected;
    int mMonitorIndex = -1;
    int32_t mTransition;
    float mTransitionTime;
    uint8_t mMarginHorz;
    uint8_t mMarginVert;
    uint8_t mTabChars;
    QString mPicture;
    QString mFooter;
    COLORREF mBackground;
    bool mStage;
    int mStageMonitorIndex = -1;
    bool mAudienceChords;
    QString mKeysNext;
    QString mKeysPrevious;
    bool mAutoFit;
    int mAutoFitMin;
    bool mInstantPerformance;
    LOGFONTW mFonts[kFontCount];
    COLORREF mColors[kFontCount];

    std::function<const LOGFONTW*()> mCopySource;
};
