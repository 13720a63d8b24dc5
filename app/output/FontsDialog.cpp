/*
 * Edits one set of text fonts and colours, for the printed pages or the full-screen slides, on a
 * private copy that reaches the caller only after OK. EditSettingsFonts reads the live settings
 * under their lock, hands the copy to EditFontSet, then stores and saves the result; a caller with
 * its own working copy goes straight to EditFontSet. Inside the dialog the buttons change mSet,
 * and the sample, which holds a pointer to that same set, must be told to repaint after each
 * change. The combo box position doubles as the index into the font and colour arrays, so the role
 * names have to stay in that order.
 */
#include "output/FontsDialog.h"

#include <algorithm>
#include <cmath>

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "render/qt/QtFont.h"
#include "settings/StringTable.h"

namespace {

// A COLORREF keeps red in its lowest byte, so the channels are taken out one by one: 0x000000FF
// becomes QColor(255, 0, 0), pure red, not blue.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The way back from ToQColor. A COLORREF has no room for alpha, so any transparency of the picked
// colour is dropped here.
COLORREF ToColorRef(const QColor& color)
{
    return RGB(std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue()));
}

} // namespace

// Returns a copy, so the caller can edit it without touching prefs. When prefs are the live
// settings the caller holds their lock, as EditSettingsFonts does.
TFontSet FontSetOf(const TCXPrefValues& prefs, TFontSetKind kind)
{
    TFontSet set;
    const bool printer = kind == TFontSetKind::Printer;
    for (int i = 0; i < kFontCount; ++i) {
        set.fonts[i] = printer ? prefs.printerFonts[i] : prefs.fsFonts[i];
        set.colors[i] = printer ? prefs.printerColors[i] : prefs.fsColors[i];
    }
    return set;
}

// Overwrites only the arrays of the given kind and leaves the other set alone. Nothing is written
// to disk here; saving is up to the caller.
void StoreFontSet(TCXPrefValues& prefs, TFontSetKind kind, const TFontSet& set)
{
    const bool printer = kind == TFontSetKind::Printer;
    for (int i = 0; i < kFontCount; ++i) {
        (printer ? prefs.printerFonts[i] : prefs.fsFonts[i]) = set.fonts[i];
        (printer ? prefs.printerColors[i] : prefs.fsColors[i]) = set.colors[i];
    }
}

// Only the heights change; faces, styles and colours stay. The normal font is read but never
// written, so a second run gives the same sizes. With normal at 120 (12 points) the title gets
// 180, the subtitle 150, chords and comments 110, tab and footer 100, and grids 90.
void AdjustFontSizes(TFontSet& set)
{
    const std::int32_t normal = set.fonts[kFontNormal].lfHeight;
    set.fonts[kFontTitle].lfHeight = normal + 60;
    set.fonts[kFontSubtitle].lfHeight = normal + 30;
    set.fonts[kFontChord].lfHeight = normal - 10;
    set.fonts[kFontComment].lfHeight = normal - 10;
    set.fonts[kFontGuitarComment].lfHeight = normal - 10;
    set.fonts[kFontGrid].lfHeight = normal - 30;
    set.fonts[kFontTab].lfHeight = normal - 20;
    set.fonts[kFontFooter].lfHeight = normal - 20;
}

QFont FontFromLogFont(const LOGFONTW& record)
{
    QFont font = QFontOfRecord(record);
    // The settings hold tenths of a point; a record that holds nothing
    // sensible still opens at a readable size.
    const int tenths = std::abs(record.lfHeight);
    // The sign of the height does not matter: 120 and -120 both give 12.0 points. A height of 0
    // falls back to 12 points, because Qt refuses a point size that is not above zero.
    font.setPointSizeF(tenths > 0 ? tenths / 10.0 : 12.0);
    return font;
}

void StoreFontInLogFont(const QFont& font, LOGFONTW& record)
{
    StoreQFontInRecord(font, record);
}

// font is both the picker's starting choice and its result. On Cancel getFont still returns a
// font, so only the ok flag can tell the two endings apart, and font is then left as it was.
bool TQtFontsDialogPrompts::PickFont(QWidget* parent, const QString& title, QFont& font)
{
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, font, parent, title, QFontDialog::DontUseNativeDialog);
    if (ok)
        font = chosen;
    return ok;
}

bool TQtFontsDialogPrompts::PickColor(QWidget* parent, const QString& title, QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, parent, title);
    // QColorDialog reports Cancel as an invalid colour. Leaving early keeps the caller's colour.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

// --- Sample ---

CCX02FontsDisplay::CCX02FontsDisplay(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Keeps the pointer, not a copy, so the set must outlive its use here. Later edits to the set are
// not noticed by themselves: whoever makes them calls update().
void CCX02FontsDisplay::SetFonts(const TFontSet* set, COLORREF background)
{
    mSet = set;
    mBackground = background;
    update();
}

QSize CCX02FontsDisplay::sizeHint() const
{
    return QSize(360, 300);
}

void CCX02FontsDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The mini preview's frame around a plain list-view background.
    const QRect outer = rect();
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the -1 those two edges would fall outside the widget.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inside = outer.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, ToQColor(mBackground));
    if (!mSet)
        return;
    // Large fonts can need more room than there is; the clip keeps their lines from painting over
    // the frame.
    painter.setClipRect(inside);

    // The lines are measured in a first pass and drawn in a second, because the block can only be
    // centred once its total height is known.
    constexpr int kGap = 4;
    QFont fonts[kFontCount];
    int heights[kFontCount];
    int total = 0;
    for (int i = 0; i < kFontCount; ++i) {
        fonts[i] = FontFromLogFont(mSet->fonts[i]);
        // Measuring for this widget uses its resolution, so the heights agree with what the
        // painter draws.
        heights[i] = QFontMetrics(fonts[i], this).height();
        // The gap is counted before each line except the first, so nine lines have eight gaps, 32
        // pixels in total.
        total += heights[i] + (i > 0 ? kGap : 0);
    }
    // With 298 pixels inside and 200 of text, drawing starts 49 pixels down. Text taller than the
    // area gives a negative start, so the middle lines stay in view and the top and bottom are cut
    // alike.
    int y = inside.top() + (inside.height() - total) / 2;
    for (int i = 0; i < kFontCount; ++i) {
        painter.setFont(fonts[i]);
        painter.setPen(ToQColor(mSet->colors[i]));
        painter.drawText(QRect(inside.left(), y, inside.width(), heights[i]), Qt::AlignHCenter | Qt::AlignTop,
                         CxString(CxStr::kFirstFontRole + i));
        y += heights[i] + kGap;
    }
}

// --- Dialog ---

CCX02FontsDlg::CCX02FontsDlg(const TFontSet& working, const TOptions& options, QWidget* parent,
                             TFontsDialogPrompts* prompts)
    : QDialog(parent), mSet(working), mOptions(options), mPrompts(prompts ? prompts : &mQtPrompts)
{
    setObjectName(QStringLiteral("CCX02FontsDlg"));
    setWindowTitle(options.caption.isEmpty() ? QStringLiteral("Fonts") : options.caption);
    setSizeGripEnabled(true);

    auto* fontLabel = new QLabel(QStringLiteral("&Font:"), this);
    mRoles = new QComboBox(this);
    mRoles->setObjectName(QStringLiteral("1127"));
    // Items are added in font index order, which makes the current position usable as an index
    // into mSet. Sorting the list or inserting an entry would make the buttons edit the wrong
    // font.
    for (int i = 0; i < kFontCount; ++i)
        mRoles->addItem(CxString(CxStr::kFirstFontRole + i), CxStr::kFirstFontRole + i);
    fontLabel->setBuddy(mRoles);
    auto* set = new QPushButton(QStringLiteral("&Set..."), this);
    set->setObjectName(QStringLiteral("1133"));
    set->setToolTip(QStringLiteral("Choose the font of the selected text"));
    auto* color = new QPushButton(QStringLiteral("Co&lor..."), this);
    color->setObjectName(QStringLiteral("1135"));
    color->setToolTip(QStringLiteral("Choose the color of the selected text"));

    auto* adjustText = new QLabel(
        QStringLiteral("Adjust all font sizes relative to the current \"normal text\" font size"), this);
    adjustText->setWordWrap(true);
    auto* adjust = new QPushButton(QStringLiteral("&Adjust"), this);
    adjust->setObjectName(QStringLiteral("1130"));
    adjust->setAccessibleDescription(adjustText->text());

    auto* copyLabel =
        new QLabel(options.copyLabel.isEmpty() ? QStringLiteral("Copy font settings from %1 options settings")
                                               : options.copyLabel,
                   this);
    copyLabel->setObjectName(QStringLiteral("1134"));
    copyLabel->setWordWrap(true);
    mCopy = new QPushButton(QStringLiteral("&Copy"), this);
    mCopy->setObjectName(QStringLiteral("1132"));
    mCopy->setAccessibleDescription(copyLabel->text());
    // Without a source array there is nothing to copy. Only the pointer is kept in mOptions, so
    // the array has to live until the dialog is done.
    mCopy->setEnabled(options.copySources != nullptr);

    mDisplay = new CCX02FontsDisplay(this);
    mDisplay->setObjectName(QStringLiteral("1131"));
    mDisplay->setAccessibleName(QStringLiteral("Sample"));
    // The sample looks at mSet itself, so the button handlers change the set and then just ask for
    // a repaint.
    mDisplay->SetFonts(&mSet, options.background);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fontLabel, 0, 0);
    grid->addWidget(mRoles, 0, 1);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(set);
    pickers->addWidget(color);
    grid->addLayout(pickers, 0, 2);
    grid->addWidget(adjustText, 1, 0, 1, 2);
    grid->addWidget(adjust, 1, 2);
    grid->addWidget(copyLabel, 2, 0, 1, 2);
    grid->addWidget(mCopy, 2, 2);
    grid->addWidget(mDisplay, 3, 0, 1, 3);
    grid->addWidget(buttons, 4, 0, 1, 3);
    // Spare width goes to the role list and spare height to the sample, so the buttons keep their
    // size when the dialog grows.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // Each call links just two widgets, so every pair starts with the widget that ended the pair
    // before it.
    setTabOrder(mRoles, set);
    setTabOrder(set, color);
    setTabOrder(color, adjust);
    setTabOrder(adjust, mCopy);
    setTabOrder(mCopy, buttons);

    connect(set, &QPushButton::clicked, this, &CCX02FontsDlg::SetSelected);
    connect(color, &QPushButton::clicked, this, &CCX02FontsDlg::SetColor);
    connect(adjust, &QPushButton::clicked, this, &CCX02FontsDlg::Adjust);
    connect(mCopy, &QPushButton::clicked, this, &CCX02FontsDlg::Copy);
    // OK and Cancel only set the dialog's result. Taking over or dropping mSet is left to the
    // caller, which reads it through FontSet().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CCX02FontsDlg::~CCX02FontsDlg() = default;

// Gives -1 when nothing is selected, which is why SetSelected and SetColor check the range before
// indexing.
int CCX02FontsDlg::SelectedRole() const
{
    return mRoles->currentIndex();
}

void CCX02FontsDlg::SelectRole(int role)
{
    mRoles->setCurrentIndex(role);
}

QFont PickerFont(const LOGFONTW& record)
{
    QFont font = FontFromLogFont(record);
    // A face the system substitutes ("Times New Roman" by a metric twin) is
    // not in the picker's list: it opens on the face that is really used,
    // with the record's style and size, instead of the first one it knows.
    const QFontInfo used(font);
    if (!used.family().isEmpty())
        font.setFamily(used.family());
    return font;
}

void CCX02FontsDlg::SetSelected()
{
    const int role = SelectedRole();
    if (role < 0 || role >= kFontCount)
        return;
    const QString name = mRoles->currentText();
    const QFont shown = PickerFont(mSet.fonts[role]);
    // The picker changes font, while shown keeps the starting state, so that the two families can
    // be compared afterwards.
    QFont font = shown;
    if (!mPrompts->PickFont(this, QStringLiteral("Font - %1").arg(name), font))
        return;
    // The face the user left alone keeps the name it had.
    const std::wstring face = FaceName(mSet.fonts[role]);
    // This replaces the face name in the record along with size and style, so the old name has to
    // be read before it.
    StoreFontInLogFont(font, mSet.fonts[role]);
    // Say the record names face A and the system draws it with B. The picker opens on B; if the
    // user changes only the size, the family is still B, and A is put back with the new size.
    // Choosing another family skips this and keeps the new name.
    if (font.family() == shown.family() && !face.empty())
        SetFaceName(mSet.fonts[role], face);
    mDisplay->update();
}

// A colour exactly equal to the background is dropped without a message and the role keeps its old
// one: on white, picking white changes nothing. A nearly equal colour is accepted.
void CCX02FontsDlg::SetColor()
{
    const int role = SelectedRole();
    if (role < 0 || role >= kFontCount)
        return;
    QColor color = ToQColor(mSet.colors[role]);
    if (!mPrompts->PickColor(this, QStringLiteral("Color - %1").arg(mRoles->currentText()), color))
        return;
    const COLORREF chosen = ToColorRef(color);
    // Text in the background colour would vanish from the page.
    if (chosen != mOptions.background)
        mSet.colors[role] = chosen;
    mDisplay->update();
}

// Works from the normal size as it is in the dialog now, including a change made a moment ago, and
// Cancel still discards the result.
void CCX02FontsDlg::Adjust()
{
    AdjustFontSizes(mSet);
    mDisplay->update();
}

void CCX02FontsDlg::Copy()
{
    // The button is disabled in this case, but the method is public and can be called directly.
    if (!mOptions.copySources)
        return;
    // Only the fonts are taken over; the colours of this set stay. The source must hold kFontCount
    // records, as that many are read.
    for (int i = 0; i < kFontCount; ++i)
        mSet.fonts[i] = mOptions.copySources[i];
    mDisplay->update();
}

// --- Openers ---

QString FontsDialogCaption(TFontSetKind kind)
{
    return CxString(CxStr::kFontSettingsTitle)
        .arg(CxString(kind == TFontSetKind::Printer ? CxStr::kPrinterTab : CxStr::kFullScreenTab));
}

// Names the opposite set, since that is where the fonts come from: the printer dialog gets the
// full-screen tab's name, and the other way round.
QString FontsDialogCopyLabel(TFontSetKind kind)
{
    return CxString(CxStr::kCopyFontSettings)
        .arg(CxString(kind == TFontSetKind::Printer ? CxStr::kFullScreenTab : CxStr::kPrinterTab));
}

bool EditFontSet(QWidget* parent, TFontSetKind kind, TFontSet& working, const LOGFONTW* copySources,
                 COLORREF background, TFontsDialogPrompts* prompts)
{
    CCX02FontsDlg::TOptions options;
    options.caption = FontsDialogCaption(kind);
    options.copyLabel = FontsDialogCopyLabel(kind);
    options.copySources = copySources;
    options.background = background;
    CCX02FontsDlg dialog(working, options, parent, prompts);
    // exec() blocks until the dialog closes. On Cancel the function leaves before the assignment,
    // so working is unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    working = dialog.FontSet();
    return true;
}

bool EditSettingsFonts(QWidget* parent, TFontSetKind kind, TFontsDialogPrompts* prompts)
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    const TFontSetKind other =
        kind == TFontSetKind::Printer ? TFontSetKind::FullScreen : TFontSetKind::Printer;
    TFontSet working;
    TFontSet copySources;
    // White stands for the paper and stays in force for the printer set; full screen replaces it
    // with its own background below.
    COLORREF background = 0x00FFFFFF;
    {
        // The lock covers just the copying and is released at the end of this block, before the
        // dialog opens. Holding it during exec() would keep the settings locked for as long as the
        // user takes.
        auto lock = prefs.Lock();
        working = FontSetOf(prefs, kind);
        copySources = FontSetOf(prefs, other);
        if (kind == TFontSetKind::FullScreen)
            background = prefs.colorBackground;
    }
    if (!EditFontSet(parent, kind, working, copySources.fonts.data(), background, prompts))
        return false;
    // The lock is taken again for writing. Just this set's fonts and colours are stored, so other
    // settings changed while the dialog was open are kept.
    auto lock = prefs.Lock();
    StoreFontSet(prefs, kind, working);
    prefs.Save();
    return true;
}
