#pragma once
// CCX02PropertyPage: base of the pages of the options sheet.
//
// A page copies the settings it shows into working copies when it is
// constructed. Loading moves the working copies into the controls; storing
// moves the controls back, validating what was typed (a failure shows the
// warning, puts the focus back on the control and keeps the page). OnOK
// writes the working copies into the live settings; the sheet calls it only
// for pages that were shown, and saves afterwards.

#include "options/OptionsPrompts.h"
#include "prefs/CXPrefs.h"

#include <QString>
#include <QWidget>

#include <span>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

class CCX02PropertyPage : public QWidget
{
    Q_OBJECT
public:
    CCX02PropertyPage(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent = nullptr);

    // The page becomes the current page of the sheet.
    void Activate();
    // The user leaves the page (or closes the sheet with OK): store and
    // validate. False keeps the page.
    virtual bool OnKillActive();
    virtual void OnOK() = 0;
    // The help topic of the sheet's Help button; empty when the page has none.
    virtual QString HelpTopic() const { return QString(); }

    bool WasShown() const { return mShown; }

    // Moves the working copies into the controls, and back with validation.
    virtual void LoadControls() = 0;
    virtual bool StoreControls() = 0;

protected:
    virtual void OnSetActive() { LoadControls(); }

    // Helpers of the data exchange. Each Read... leaves `value` alone and
    // returns false (after the warning) when the text is not acceptable.
    bool Fail(QLineEdit* control, const QString& message);
    bool ReadFloat(QLineEdit* control, float& value);
    bool ReadFloat(QLineEdit* control, float& value, double min, double max);
    bool ReadInt(QLineEdit* control, int& value);
    bool ReadByte(QLineEdit* control, uint8_t& value, int min, int max);
    static void ShowFloat(QLineEdit* control, float value);

    QLabel* Buddy(const QString& text, QWidget* buddy);

    // Lengths: the page's working copies are in the page's own unit, which it
    // takes from "Units" at construction and again whenever it becomes
    // active after "Units" changed. Both return true when they converted.
    bool TakeUnits(std::span<float* const> lengths);
    bool FollowUnits(std::span<float* const> lengths);
    // A length of the working copies in inches, for OnOK.
    float Inches(float length) const;
    bool mPageMm = false;

    TCXPrefs& mPrefs;
    TOptionsPrompts& mPrompts;

private:
    bool mShown = false;
};

// Lengths are kept in inches and shown in inches or millimetres.
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kInchesPerMm = 0.03937008;

// "%.*g" at 6 significant digits, as numbers are shown and bounds written.
QString FormatNumber(double value);

// A format box: presets in order, the current value put first when it is not
// one of them, and the current value's entry selected.
void FillFormatList(QComboBox* box, const QStringList& presets, const QString& current);

QString WString(const std::wstring& text);

// Controls carry their resource number as object name.
template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}
