/*
 * Declares an options page that keeps its settings twice: as widgets and as working values of its
 * own, with LoadControls() and StoreControls() as the overrides for the controls and OnOK() for
 * accepting the sheet. Other code can read the working fonts, and can supply a function that gives
 * the fonts to copy from.
 */
#pragma once
// Full Screen page of the options sheet: columns, blank slides, controls,
// monitor, transition, margins, background, footer, fonts and colours.

#include "OptionsPage.h"

#include <QPoint>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CCX02PPageFullScreen : public CCX02PropertyPage
{
    Q_OBJECT
public:
    CCX02PPageFullScreen(TCXPrefs& prefs, IOptionsPrompts& prompts, QWidget* parent = nullptr);

    void OnOK() override;
    QString HelpTopic() const override { return QStringLiteral("options_fullscreen.htm"); }

    void LoadControls() override;
    bool StoreControls() override;

    // Points into the page itself, so it is valid only as long as the page lives.
    const LOGFONTW* WorkingFonts() const { return m_fonts; }
    // Takes a function, not a pointer, so the fonts can be fetched at the moment they are needed.
    void SetCopySource(std::function<const LOGFONTW*()> source) { m_copySource = std::move(source); }

private:
    void FillMonitors();
    void FillTransitions();
    void SetFonts();
    void SetAllFontsColor();
    void SetBackgroundColor();
    void BrowsePicture();

    // These pointers and most values below have no initialiser here, so they hold nothing usable
    // until assigned.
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
    LOGFONTW m_fonts[kFontCount];
    // LOGFONTW has no colour, hence a second array of the same length.
    COLORREF m_colors[kFontCount];

    // Empty until SetCopySource() is called; calling an empty std::function throws.
    std::function<const LOGFONTW*()> m_copySource;
};
