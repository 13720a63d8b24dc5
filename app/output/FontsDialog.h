#pragma once

// The fonts dialog: the nine text fonts and colours of the printed pages or
// of the full-screen slides, with a live sample, a one-click proportional
// size adjustment and a copy of the fonts from the other set.
//
// Two ways in:
//   - the options sheet edits its own working copy (EditFontSet), with the
//     other page's working fonts as the copy source;
//   - the main menu's Fonts commands edit the live settings
//     (EditSettingsFonts), which are saved on OK.
// The system font and colour pickers are reached through TFontsDialogPrompts
// so that tests can answer them.

#include <array>

#include <QDialog>
#include <QWidget>

#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"

class QComboBox;
class QLabel;
class QPushButton;

// The nine fonts (lfHeight in tenths of a point) and colours of one set, in
// the order of TFontIndex.
struct TFontSet
{
    std::array<LOGFONTW, kFontCount> fonts{};
    std::array<COLORREF, kFontCount> colors{};
};

enum class TFontSetKind
{
    Printer,
    FullScreen
};

TFontSet FontSetOf(const TCXPrefValues& prefs, TFontSetKind kind);
void StoreFontSet(TCXPrefValues& prefs, TFontSetKind kind, const TFontSet& set);

// Title N + 60, subtitle N + 30, chords, comments and guitar comments
// N - 10, grids N - 30, tab and footer N - 20, with N the normal-text size.
void AdjustFontSizes(TFontSet& set);

// The screen font of a record whose height is in tenths of a point, and
// back: the record keeps its other fields and takes the face, the size in
// tenths of a point, weight, italic, underline and strike-out of the font.
QFont FontFromLogFont(const LOGFONTW& record);
// The same, on the face the system really uses for it: what the font picker
// opens on.
QFont PickerFont(const LOGFONTW& record);
void StoreFontInLogFont(const QFont& font, LOGFONTW& record);

// The system font and colour pickers.
class TFontsDialogPrompts
{
public:
    virtual ~TFontsDialogPrompts() = default;
    // False when the user cancels.
    virtual bool PickFont(QWidget* parent, const QString& title, QFont& font) = 0;
    virtual bool PickColor(QWidget* parent, const QString& title, QColor& color) = 0;
};

// QFontDialog and QColorDialog.
class TQtFontsDialogPrompts final : public TFontsDialogPrompts
{
public:
    bool PickFont(QWidget* parent, const QString& title, QFont& font) override;
    bool PickColor(QWidget* parent, const QString& title, QColor& color) override;
};

// The sample area: the nine role names, each in its own font and colour,
// centred, 4 pixels apart, on the background colour inside a frame.
class CCX02FontsDisplay : public QWidget
{
public:
    explicit CCX02FontsDisplay(QWidget* parent = nullptr);
    void SetFonts(const TFontSet* set, COLORREF background);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TFontSet* mSet = nullptr;
    COLORREF mBackground = 0x00FFFFFF;
};

class CCX02FontsDlg : public QDialog
{
public:
    struct TOptions
    {
        QString caption;   // empty: keep the default caption
        QString copyLabel; // text beside "&Copy"
        // The other set's nine fonts, or none ("&Copy" is then disabled).
        const LOGFONTW* copySources = nullptr;
        // Text colours never become this colour, so text stays visible.
        COLORREF background = 0x00FFFFFF;
    };

    // prompts: nullptr uses the system pickers.
    CCX02FontsDlg(const TFontSet& working, const TOptions& options, QWidget* parent = nullptr,
                  TFontsDialogPrompts* prompts = nullptr);
    ~CCX02FontsDlg() override;

    const TFontSet& FontSet() const { return mSet; }
    int SelectedRole() const;
    void SelectRole(int role);

    // The buttons' actions: "&Set..." chooses the selected text's font,
    // "Co&lor..." its colour.
    void SetSelected();
    void SetColor();
    void Adjust();
    void Copy();

private:
    TFontSet mSet;
    TOptions mOptions;
    TFontsDialogPrompts* mPrompts;
    TQtFontsDialogPrompts mQtPrompts;
    QComboBox* mRoles = nullptr;
    QPushButton* mCopy = nullptr;
    CCX02FontsDisplay* mDisplay = nullptr;
};

// Caption and copy label of a set's dialog ("Printer Font Settings", "Copy
// font settings (except color) from Full Screen options settings").
QString FontsDialogCaption(TFontSetKind kind);
QString FontsDialogCopyLabel(TFontSetKind kind);

// For the options sheet: opens the dialog on the page's working copy of a
// set, with the other page's nine working fonts as copy sources (or none)
// and the set's background colour (white for the printer). On OK the
// working copy takes the edited fonts and colours and true is returned.
bool EditFontSet(QWidget* parent, TFontSetKind kind, TFontSet& working, const LOGFONTW* copySources,
                 COLORREF background, TFontsDialogPrompts* prompts = nullptr);

// For the main menu's Fonts commands: opens the dialog on the set in the
// live settings, with the other set's fonts as copy sources; on OK writes the
// set back, saves the settings and returns true.
bool EditSettingsFonts(QWidget* parent, TFontSetKind kind, TFontsDialogPrompts* prompts = nullptr);
