#pragma once
// Printer page of the options sheet: page layout, chorus marks, spacing,
// margins, fonts and the title, subtitle and footer formats.

#include "options/OptionsPage.h"

#include <QPixmap>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CCX02PPagePrinter : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPagePrinter(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_printer.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

    // The nine working fonts, the copy source of the other fonts page.
    const LOGFONTW* WorkingFonts() const { return mFonts; }
    void SetCopySource(std::function<const LOGFONTW*()> source) { mCopySource = std::move(source); }

protected:
    void OnSetActive() override;

private:
    void SetFonts();
    std::array<float*, 7> Lengths();

    QComboBox* mLayoutBox;
    QCheckBox* mNppBox;
    QComboBox* mMarkChorusBox;
    QCheckBox* mOverflowBox;
    QCheckBox* mWrapTitlesBox;
    QLineEdit* mLyricSpacingEdit;
    QLineEdit* mChordSpacingEdit;
    QLabel* mMarginsLabel;
    QLineEdit* mMarginEdits[4];
    QLineEdit* mColumnSpacingEdit;
    QLineEdit* mColumnSpacing2ndEdit;
    QLineEdit* mTabCharsEdit;
    QLabel* mTabUnitLabel;
    QComboBox* mTitleBox;
    QComboBox* mSubtitleBox;
    QComboBox* mFooterBox;
    QCheckBox* mPhysicalBox;

    int mLayoutPosition;
    bool mNpp;
    int mMarkChorus;
    int32_t mOverflowMode;
    bool mOverflow;
    bool mWrapTitles;
    float mLyricSpacing;
    float mChordSpacing;
    float mMargins[4]; // top, bottom, left, right
    float mColumnSpacing;
    float mColumnSpacing2nd;
    float mTabChars;
    LOGFONTW mFonts[kFontCount];
    COLORREF mColors[kFontCount];
    QString mTitleFormat;
    QString mSubtitleFormat;
    QString mFooter;
    bool mPhysical;

    std::function<const LOGFONTW*()> mCopySource;
};

// "Songs per Page" of each entry of the page layout list, in list order.
inline constexpr int32_t kPageLayoutValues[5] = {1, 2, 4, 10, 20};
// The 31 x 33 picture of the page layout list's entry `position`.
QPixmap PageLayoutPicture(int position);
