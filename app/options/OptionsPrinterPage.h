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
    const LOGFONTW* WorkingFonts() const { return m_fonts; }
    void SetCopySource(std::function<const LOGFONTW*()> source) { m_copySource = std::move(source); }

protected:
    void OnSetActive() override;

private:
    void SetFonts();
    std::array<float*, 7> Lengths();

    QComboBox* m_layoutBox;
    QCheckBox* m_nppBox;
    QComboBox* m_markChorusBox;
    QCheckBox* m_overflowBox;
    QCheckBox* m_wrapTitlesBox;
    QLineEdit* m_lyricSpacingEdit;
    QLineEdit* m_chordSpacingEdit;
    QLabel* m_marginsLabel;
    QLineEdit* m_marginEdits[4];
    QLineEdit* m_columnSpacingEdit;
    QLineEdit* m_columnSpacing2ndEdit;
    QLineEdit* m_tabCharsEdit;
    QLabel* m_tabUnitLabel;
    QComboBox* m_titleBox;
    QComboBox* m_subtitleBox;
    QComboBox* m_footerBox;
    QCheckBox* m_physicalBox;

    int m_layoutPosition;
    bool m_npp;
    int m_markChorus;
    int32_t m_overflowMode;
    bool m_overflow;
    bool m_wrapTitles;
    float m_lyricSpacing;
    float m_chordSpacing;
    float m_margins[4]; // top, bottom, left, right
    float m_columnSpacing;
    float m_columnSpacing2nd;
    float m_tabChars;
    LOGFONTW m_fonts[kFontCount];
    COLORREF m_colors[kFontCount];
    QString m_titleFormat;
    QString m_subtitleFormat;
    QString m_footer;
    bool m_physical;

    std::function<const LOGFONTW*()> m_copySource;
};

// "Songs per Page" of each entry of the page layout list, in list order.
inline constexpr int32_t kPageLayoutValues[5] = {1, 2, 4, 10, 20};
// The 31 x 33 picture of the page layout list's entry `position`.
QPixmap PageLayoutPicture(int position);
