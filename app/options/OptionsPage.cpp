/*
 * Gives the option pages their shared behaviour: number parsing with warnings, number display and
 * the switch between inches and millimetres. The Read methods change the caller's value only on
 * success; otherwise they go through Fail, whose false result lets a page's StoreControls refuse.
 * mPageMm records the unit a page's lengths are in now, which can lag behind mPrefs.units until
 * FollowUnits runs.
 */
#include "options/OptionsPage.h"

#include "settings/StringTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

// Six significant digits hide float noise: 0.1f shows as 0.1, not 0.100000001.
QString FormatNumber(double value)
{
    return QString::asprintf("%.*g", 6, value);
}

QString WString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// A current value outside the presets goes in front, so it stays selectable: A, B with current C
// gives C, A, B and index 0.
void FillFormatList(QComboBox* box, const QStringList& presets, const QString& current)
{
    QStringList entries = presets;
    qsizetype index = entries.indexOf(current);
    if (index < 0) {
        entries.prepend(current);
        index = 0;
    }
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(int(index));
}

CCX02PropertyPage::CCX02PropertyPage(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : QWidget(parent), mPrefs(prefs), mPrompts(prompts)
{
}

void CCX02PropertyPage::Activate()
{
    mShown = true;
    OnSetActive();
}

bool CCX02PropertyPage::OnKillActive()
{
    return StoreControls();
}

bool CCX02PropertyPage::Fail(QLineEdit* control, const QString& message)
{
    mPrompts.Warning(this, message);
    control->setFocus();
    control->selectAll();
    return false;
}

namespace {

// The whole text, white space around it allowed, must be the number.
bool ParseDouble(const QString& text, double& value)
{
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseInteger(const QString& text, qlonglong& value)
{
    bool ok = false;
    const qlonglong parsed = text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool CCX02PropertyPage::ReadFloat(QLineEdit* control, float& value)
{
    double parsed = 0;
    // The limit lies just under the largest float, so the cast below cannot overflow.
    if (!ParseDouble(control->text(), parsed) || std::fabs(parsed) > 3.0e38)
        return Fail(control, CxString(CxStr::kEnterNumber));
    value = float(parsed);
    return true;
}

bool CCX02PropertyPage::ReadFloat(QLineEdit* control, float& value, double min, double max)
{
    float parsed = 0;
    if (!ReadFloat(control, parsed))
        return false;
    // The bounds are narrowed to float like the input. Compared as doubles, a typed 0.1 would
    // exceed a maximum of 0.1.
    if (parsed < float(min) || parsed > float(max)) {
        return Fail(control, CxFormat(CxStr::kEnterNumberBetween, {FormatNumber(min), FormatNumber(max)}));
    }
    value = parsed;
    return true;
}

bool CCX02PropertyPage::ReadInt(QLineEdit* control, int& value)
{
    qlonglong parsed = 0;
    // Parsing in 64 bits lets an oversized entry be seen and refused instead of wrapping in the
    // cast.
    if (!ParseInteger(control->text(), parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return Fail(control, CxString(CxStr::kEnterInteger));
    value = int(parsed);
    return true;
}

bool CCX02PropertyPage::ReadByte(QLineEdit* control, uint8_t& value, int min, int max)
{
    qlonglong parsed = 0;
    if (!ParseInteger(control->text(), parsed) || parsed < 0 || parsed > 255)
        return Fail(control, CxString(CxStr::kEnterByte));
    // With limits 1 to 10, 300 gets the byte message above and 12 gets this one.
    if (parsed < min || parsed > max)
        return Fail(control,
                    CxFormat(CxStr::kEnterIntegerBetween, {QString::number(min), QString::number(max)}));
    value = uint8_t(parsed);
    return true;
}

void CCX02PropertyPage::ShowFloat(QLineEdit* control, float value)
{
    control->setText(FormatNumber(value));
}

QLabel* CCX02PropertyPage::Buddy(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

// Expects lengths fresh from the preferences, in inches. Running it on lengths already in
// millimetres would convert them twice.
bool CCX02PropertyPage::TakeUnits(std::span<float* const> lengths)
{
    mPageMm = false;
    return FollowUnits(lengths);
}

// Pass the page's lengths in one call: mPageMm flips at the end, so a second call would return
// false and leave the rest unconverted. True means the numbers changed and the controls are out of
// date.
bool CCX02PropertyPage::FollowUnits(std::span<float* const> lengths)
{
    if (mPrefs.units == mPageMm)
        return false;
    const double factor = mPrefs.units ? kMmPerInch : kInchesPerMm;
    for (float* length : lengths)
        *length = float(*length * factor);
    mPageMm = mPrefs.units;
    return true;
}

// Goes by mPageMm, not mPrefs.units, because a page not activated since the units changed still
// holds its lengths in the old unit.
float CCX02PropertyPage::Inches(float length) const
{
    return mPageMm ? float(length / kMmPerInch) : length;
}
