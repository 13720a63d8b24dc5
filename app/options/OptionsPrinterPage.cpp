/*
 * Carries the printed page's settings between the live settings and the controls. The constructor
 * copies them into working members and builds the widgets. OnSetActive follows a change of unit
 * and calls LoadControls, StoreControls reads the controls back with checks, and OnOK writes the
 * working members to the settings. SetFonts edits the working fonts and colours too, and
 * WorkingFonts lets another page read the fonts before they are saved. Lengths stay in the page's
 * own unit until OnOK converts them to inches. The free functions draw the small pictures of the
 * layout list.
 */
#include "options/OptionsPrinterPage.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const QStringList& TitlePresets()
{
    // The static list is built on the first call and shared by later ones, so handing out a
    // reference to it is enough.
    static const QStringList presets = {QStringLiteral("%c%t"), QStringLiteral("%l%t"),
                                        QStringLiteral("%c%T"), QStringLiteral("%l%T %?A\"(%A)\"")};
    return presets;
}

const QStringList& SubtitlePresets()
{
    static const QStringList presets = {QString(), QStringLiteral("%c%s"), QStringLiteral("%l%s")};
    return presets;
}

const QStringList& FooterPresets()
{
    static const QStringList presets = {QString(), QStringLiteral("%l%T %cPage %P of %N %r%dM %dj, %dY"),
                                        QStringLiteral("%l%A %r%G")};
    return presets;
}

// The head is built from the unit vector u along the line and its normal n, so it turns with the
// arrow. For an arrow straight down to (20, 27), u is (0, 1) and n is (-1, 0), which puts the back
// corners at (17.5, 23.5) and (22.5, 23.5).
void DrawArrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The lower bound of 1 avoids a division by zero when both points coincide; u is then zero and
    // the head shrinks to nothing.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - u * 3.5 + n * 2.5);
    head.lineTo(to - u * 3.5 - n * 2.5);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// Passing 0 gives an empty cell to callers that place the number themselves. They rely on the
// black pen left set here for their text.
void DrawCell(QPainter& p, const QRectF& cell, int number)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xE8, 0xEE, 0xF8));
    p.drawRect(cell);
    p.setPen(Qt::black);
    if (number > 0)
        p.drawText(cell, Qt::AlignCenter, QString::number(number));
}

} // namespace

// The size must agree with the icon size the constructor gives the list. Everything is placed
// relative to `inside`, the page less a border of 3, which is 21 x 24 at (4, 4).
QPixmap PageLayoutPicture(int position)
{
    QPixmap picture(31, 33);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font;
    // A size in pixels keeps the digits fitting the cells whatever the resolution of the screen.
    font.setPixelSize(8);
    p.setFont(font);
    // The page: a sheet with a frame and a little shadow.
    const QRectF page(1, 1, 27, 30);
    // The shadow is drawn first so that the page covers all but its right and bottom edges.
    // Shifted by 2 it reaches from (3, 3) to (30, 33), still within the picture.
    p.fillRect(page.translated(2, 2), QColor(0xA0, 0xA0, 0xA0));
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(page);
    const QRectF inside = page.adjusted(3, 3, -3, -3);
    // The 1 taken off is the gap between two cells. With a width of 21, halfW is 10, so the second
    // column starts at 4 + 10 + 1 = 15 and ends at 25, the right edge of `inside`. halfH is 11.5
    // in the same way.
    const double halfW = (inside.width() - 1) / 2;
    const double halfH = (inside.height() - 1) / 2;
    switch (position) {
    case 0:
        DrawCell(p, inside, 1);
        break;
    case 1:
        DrawCell(p, QRectF(inside.left(), inside.top(), halfW, inside.height()), 1);
        DrawCell(p, QRectF(inside.left() + halfW + 1, inside.top(), halfW, inside.height()), 2);
        break;
    case 2:
        // i % 2 picks the column and i / 2 the row, so the numbers run across before they run
        // down: i = 2 is the lower left cell at (4, 16.5) and shows 3.
        for (int i = 0; i < 4; ++i) {
            const double x = inside.left() + (i % 2) * (halfW + 1);
            const double y = inside.top() + (i / 2) * (halfH + 1);
            DrawCell(p, QRectF(x, y, halfW, halfH), i + 1);
        }
        break;
    case 3: {
        // A column: its number on top, the flow running down below it.
        DrawCell(p, inside, 0);
        p.drawText(QRectF(inside.left(), inside.top() + 1, inside.width(), 9), Qt::AlignCenter,
                   QStringLiteral("1"));
        // Smoothing stays off for the straight frames, which it would blur, and is turned on for
        // the arrow. The number is drawn before this because the pen turns red next.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xC0, 0, 0), 1.2));
        const double x = inside.center().x();
        DrawArrow(p, QPointF(x, inside.top() + 11), QPointF(x, inside.bottom() - 1));
        break;
    }
    // Position 4 lands here, as does any value without a case of its own.
    default: {
        const QRectF left(inside.left(), inside.top(), halfW, inside.height());
        const QRectF right(inside.left() + halfW + 1, inside.top(), halfW, inside.height());
        DrawCell(p, left, 0);
        DrawCell(p, right, 0);
        p.drawText(QRectF(left.left(), left.top() + 1, left.width(), 9), Qt::AlignCenter,
                   QStringLiteral("1"));
        p.drawText(QRectF(right.left(), right.top() + 1, right.width(), 9), Qt::AlignCenter,
                   QStringLiteral("2"));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xC0, 0, 0), 1.2));
        // Down the first column, across to the top of the second, down again.
        const double x1 = left.center().x();
        const double x2 = right.center().x();
        const double top = left.top() + 11;
        const double bottom = left.bottom() - 1;
        p.drawLine(QPointF(x1, top), QPointF(x1, bottom));
        // The columns are centred on 9 and 20, so this stroke climbs from (9, 27) to (20, 15).
        // Only the last stroke gets a head, which makes the three read as one path.
        p.drawLine(QPointF(x1, bottom), QPointF(x2, top));
        DrawArrow(p, QPointF(x2, top), QPointF(x2, bottom));
        break;
    }
    }
    return picture;
}

// The working members are filled before the widgets are made, because the format lists take their
// current text from them. The other controls get their values later, in LoadControls.
CCX02PPagePrinter::CCX02PPagePrinter(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("146"));

    // The list position is the index of the setting in kPageLayoutValues: 10 gives position 3. A
    // value that is not in the table shows as position 0, for which OnOK writes 1.
    const int32_t* layout =
        std::find(std::begin(kPageLayoutValues), std::end(kPageLayoutValues), prefs.songsPerPage);
    mLayoutPosition = layout == std::end(kPageLayoutValues) ? 0 : int(layout - std::begin(kPageLayoutValues));
    mNpp = prefs.nppBetweenSongs;
    mMarkChorus = prefs.markChorus;
    // The stored mode is kept beside the check box state, since the box only tells on from off.
    // OnOK needs the mode to choose between the small and the large title.
    mOverflowMode = prefs.printOverflowTitle;
    mOverflow = mOverflowMode != kOverflowTitleNone;
    mWrapTitles = prefs.wrapTitles;
    mLyricSpacing = prefs.lyricSpacingLines;
    mChordSpacing = prefs.chordSpacingLines;
    mMargins[0] = prefs.marginTopInches;
    mMargins[1] = prefs.marginBottomInches;
    mMargins[2] = prefs.marginLeftInches;
    mMargins[3] = prefs.marginRightInches;
    mColumnSpacing = prefs.columnSpacingInches;
    mColumnSpacing2nd = prefs.columnSpacing2ndInches;
    mTabChars = prefs.tabCharsInches;
    // This must follow the copying of all seven lengths, because it converts them in place through
    // the pointers. The two line spacings are not lengths and are left out.
    TakeUnits(Lengths());
    // sizeof yields the whole array because mFonts is an array member and not a pointer; the array
    // in the settings must have the same number of entries.
    std::memcpy(mFonts, prefs.printerFonts, sizeof mFonts);
    std::memcpy(mColors, prefs.printerColors, sizeof mColors);
    mTitleFormat = WString(prefs.GetDataValue(kKeyFormatTitle));
    mSubtitleFormat = WString(prefs.GetDataValue(kKeyFormatSubtitle));
    mFooter = WString(prefs.footer);
    mPhysical = prefs.numberPhysicalPagesOnly;

    mLayoutBox = Named(new QComboBox(this), 1122);
    mLayoutBox->setIconSize(QSize(31, 33));
    // Entry i has to describe kPageLayoutValues[i], because the index is what the page stores. The
    // texts therefore come from consecutive string ids.
    for (int i = 0; i < 5; ++i) {
        QIcon icon;
        const QPixmap picture = PageLayoutPicture(i);
        // Giving the same picture for the selected and active modes keeps Qt from deriving a
        // tinted one for the highlighted entry.
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        icon.addPixmap(picture, QIcon::Active);
        mLayoutBox->addItem(icon, CxString(CxStr::kFirstLayout + i));
    }
    mNppBox = Named(new QCheckBox(tr("&Always start songs on a new physical page"), this), 1155);
    mMarkChorusBox = Named(new QComboBox(this), 1139);
    // The index of an entry is itself the value kept in mMarkChorus, so reordering these ids would
    // change the meaning of stored settings.
    for (int id = CxStr::kFirstMarking; id <= CxStr::kLastMarking; ++id)
        mMarkChorusBox->addItem(CxString(id));
    mOverflowBox = Named(new QCheckBox(tr("&Repeat song title on songs that overflow"), this), 1116);
    mWrapTitlesBox = Named(new QCheckBox(tr("&Wrap long titles instead of reducing them"), this), 1140);
    mLyricSpacingEdit = Named(new QLineEdit(this), 1021);
    mChordSpacingEdit = Named(new QLineEdit(this), 1022);
    mMarginsLabel = Named(new QLabel(this), 1160);
    const int marginIds[4] = {1023, 1024, 1025, 1026};
    for (int i = 0; i < 4; ++i)
        mMarginEdits[i] = Named(new QLineEdit(this), marginIds[i]);
    mColumnSpacingEdit = Named(new QLineEdit(this), 1030);
    mColumnSpacing2ndEdit = Named(new QLineEdit(this), 1123);
    mTabCharsEdit = Named(new QLineEdit(this), 1027);
    mTabUnitLabel = Named(new QLabel(this), 1181);
    auto* fontsButton = Named(new QPushButton(tr("Set &Fonts..."), this), 1129);
    mTitleBox = Named(new QComboBox(this), 1185);
    mSubtitleBox = Named(new QComboBox(this), 1184);
    mFooterBox = Named(new QComboBox(this), 1183);
    for (QComboBox* box : {mTitleBox, mSubtitleBox, mFooterBox}) {
        box->setEditable(true);
        // Without this, pressing Enter in the box would add the typed text to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(28);
    }
    FillFormatList(mTitleBox, TitlePresets(), mTitleFormat);
    FillFormatList(mSubtitleBox, SubtitlePresets(), mSubtitleFormat);
    FillFormatList(mFooterBox, FooterPresets(), mFooter);
    auto* helpButton = Named(new QPushButton(tr("Help"), this), 1186);
    mPhysicalBox = Named(new QCheckBox(tr("Physical page numbering only"), this), 1124);

    for (QLineEdit* edit :
         {mLyricSpacingEdit, mChordSpacingEdit, mMarginEdits[0], mMarginEdits[1], mMarginEdits[2],
          mMarginEdits[3], mColumnSpacingEdit, mColumnSpacing2ndEdit, mTabCharsEdit})
        edit->setMaximumWidth(60);

    auto* upper = new QGridLayout;
    upper->addWidget(Buddy(tr("&Page layout:"), mLayoutBox), 0, 0);
    upper->addWidget(mLayoutBox, 0, 1, 1, 3);
    upper->addWidget(mNppBox, 1, 0, 1, 4);
    upper->addWidget(Buddy(tr("&Mark chorus with:"), mMarkChorusBox), 2, 0);
    upper->addWidget(mMarkChorusBox, 2, 1, 1, 3);
    upper->addWidget(mOverflowBox, 3, 0, 1, 4);
    upper->addWidget(mWrapTitlesBox, 4, 0, 1, 4);
    upper->addWidget(Buddy(tr("&Normal line spacing:"), mLyricSpacingEdit), 5, 0);
    upper->addWidget(mLyricSpacingEdit, 5, 1);
    upper->addWidget(Buddy(tr("&Chord line spacing:"), mChordSpacingEdit), 5, 2);
    upper->addWidget(mChordSpacingEdit, 5, 3);
    upper->setColumnStretch(4, 1);

    auto* margins = new QGridLayout;
    margins->addWidget(mMarginsLabel, 0, 0, 2, 1);
    margins->addWidget(Buddy(tr("&Top"), mMarginEdits[0]), 0, 1);
    margins->addWidget(mMarginEdits[0], 0, 2);
    margins->addWidget(Buddy(tr("Bottom"), mMarginEdits[1]), 0, 3);
    margins->addWidget(mMarginEdits[1], 0, 4);
    margins->addWidget(Buddy(tr("Left"), mMarginEdits[2]), 1, 1);
    margins->addWidget(mMarginEdits[2], 1, 2);
    margins->addWidget(Buddy(tr("Right"), mMarginEdits[3]), 1, 3);
    margins->addWidget(mMarginEdits[3], 1, 4);
    margins->setColumnStretch(5, 1);

    auto* spacing = new QGridLayout;
    spacing->addWidget(Buddy(tr("Space between co&lumns:"), mColumnSpacingEdit), 0, 0);
    spacing->addWidget(mColumnSpacingEdit, 0, 1);
    spacing->addWidget(Buddy(tr("Additional left margin (for &2 discrete cells):"), mColumnSpacing2ndEdit), 1,
                       0);
    spacing->addWidget(mColumnSpacing2ndEdit, 1, 1);
    spacing->addWidget(Buddy(tr("Ta&b characters:"), mTabCharsEdit), 2, 0);
    spacing->addWidget(mTabCharsEdit, 2, 1);
    spacing->addWidget(mTabUnitLabel, 2, 2);
    spacing->setColumnStretch(3, 1);

    auto* formatsBox = new QGroupBox(tr("Formats"), this);
    auto* formats = new QGridLayout(formatsBox);
    formats->addWidget(Buddy(tr("Title:"), mTitleBox), 0, 0);
    formats->addWidget(mTitleBox, 0, 1);
    formats->addWidget(Buddy(tr("Subtitle:"), mSubtitleBox), 1, 0);
    formats->addWidget(mSubtitleBox, 1, 1);
    formats->addWidget(Buddy(tr("F&ooter:"), mFooterBox), 2, 0);
    formats->addWidget(mFooterBox, 2, 1);
    formats->addWidget(helpButton, 0, 2);
    formats->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(mPhysicalBox);
    bottom->addStretch();
    bottom->addWidget(fontsButton);

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(upper);
    layoutBox->addLayout(margins);
    layoutBox->addLayout(spacing);
    layoutBox->addWidget(formatsBox);
    layoutBox->addLayout(bottom);
    layoutBox->addStretch();

    // Qt's default tab order is the order of creation, which would reach the fonts button before
    // the format boxes. Each call places its second widget right after its first, so the chain has
    // to be built from front to back.
    setTabOrder(mMarginEdits[0], mMarginEdits[1]);
    setTabOrder(mMarginEdits[1], mMarginEdits[2]);
    setTabOrder(mMarginEdits[2], mMarginEdits[3]);
    setTabOrder(mMarginEdits[3], mColumnSpacingEdit);
    setTabOrder(mColumnSpacingEdit, mColumnSpacing2ndEdit);
    setTabOrder(mColumnSpacing2ndEdit, mTabCharsEdit);
    setTabOrder(mTabCharsEdit, mTitleBox);
    setTabOrder(mTitleBox, mSubtitleBox);
    setTabOrder(mSubtitleBox, mFooterBox);
    setTabOrder(mFooterBox, helpButton);
    setTabOrder(helpButton, mPhysicalBox);
    setTabOrder(mPhysicalBox, fontsButton);

    connect(fontsButton, &QPushButton::clicked, this, &CCX02PPagePrinter::SetFonts);
    connect(helpButton, &QPushButton::clicked, this, [this] { mPrompts.ShowHelpDocument(this, 4202); });
}

// Points into this object, so the result must not outlive the page. Each length that OnOK passes
// through Inches has to be listed here; one left out would miss the conversion to millimetres but
// still be converted back.
std::array<float*, 7> CCX02PPagePrinter::Lengths()
{
    return {&mMargins[0],    &mMargins[1],       &mMargins[2], &mMargins[3],
            &mColumnSpacing, &mColumnSpacing2nd, &mTabChars};
}

// The unit can change while the sheet is open, so labels and lengths are refreshed on each
// activation. FollowUnits has to run before LoadControls, or the old numbers would appear under
// the new unit's label.
void CCX02PPagePrinter::OnSetActive()
{
    mMarginsLabel->setText(CxString(mPrefs.units ? CxStr::kMarginsMm : CxStr::kMarginsInches));
    mTabUnitLabel->setText(CxString(mPrefs.units ? CxStr::kMillimetres : CxStr::kInches));
    FollowUnits(Lengths());
    LoadControls();
}

void CCX02PPagePrinter::LoadControls()
{
    mLayoutBox->setCurrentIndex(mLayoutPosition);
    mNppBox->setChecked(mNpp);
    // A value outside 0 to 8 selects nothing. StoreControls then finds index -1 and leaves
    // mMarkChorus alone, so an unknown value survives a visit to the page.
    mMarkChorusBox->setCurrentIndex(mMarkChorus >= 0 && mMarkChorus <= 8 ? mMarkChorus : -1);
    mOverflowBox->setChecked(mOverflow);
    mWrapTitlesBox->setChecked(mWrapTitles);
    ShowFloat(mLyricSpacingEdit, mLyricSpacing);
    ShowFloat(mChordSpacingEdit, mChordSpacing);
    for (int i = 0; i < 4; ++i)
        ShowFloat(mMarginEdits[i], mMargins[i]);
    ShowFloat(mColumnSpacingEdit, mColumnSpacing);
    ShowFloat(mColumnSpacing2ndEdit, mColumnSpacing2nd);
    ShowFloat(mTabCharsEdit, mTabChars);
    // Sets the text directly instead of an index, so a format that is not in the list is shown as
    // well.
    mTitleBox->setEditText(mTitleFormat);
    mSubtitleBox->setEditText(mSubtitleFormat);
    mFooterBox->setEditText(mFooter);
    mPhysicalBox->setChecked(mPhysical);
}

// The controls that cannot fail are stored first, then the number fields from top to bottom. The
// first bad number ends the method with false, so the user sees one warning at a time; what was
// stored before it stays in the working members.
bool CCX02PPagePrinter::StoreControls()
{
    mLayoutPosition = mLayoutBox->currentIndex();
    mNpp = mNppBox->isChecked();
    if (mMarkChorusBox->currentIndex() >= 0)
        mMarkChorus = mMarkChorusBox->currentIndex();
    mOverflow = mOverflowBox->isChecked();
    mWrapTitles = mWrapTitlesBox->isChecked();
    mTitleFormat = mTitleBox->currentText();
    mSubtitleFormat = mSubtitleBox->currentText();
    mFooter = mFooterBox->currentText();
    mPhysical = mPhysicalBox->isChecked();
    if (!ReadFloat(mLyricSpacingEdit, mLyricSpacing) || !ReadFloat(mChordSpacingEdit, mChordSpacing))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!ReadFloat(mMarginEdits[i], mMargins[i]))
            return false;
    }
    // The limit is in the page's unit, like the typed number: 200 when the page is in millimetres,
    // 4 when it is in inches.
    const double tabMax = mPageMm ? 200 : 4;
    return ReadFloat(mColumnSpacingEdit, mColumnSpacing) &&
           ReadFloat(mColumnSpacing2ndEdit, mColumnSpacing2nd) &&
           ReadFloat(mTabCharsEdit, mTabChars, 0, tabMax);
}

// Reads no controls; it relies on StoreControls having filled the working members when the page
// was left or the sheet confirmed.
void CCX02PPagePrinter::OnOK()
{
    TCXPrefs& p = mPrefs;
    // The range check covers the -1 that a combo box reports when nothing is selected. Position 3
    // writes 10.
    p.songsPerPage = mLayoutPosition >= 0 && mLayoutPosition < 5 ? kPageLayoutValues[mLayoutPosition] : 1;
    p.markChorus = mMarkChorus;
    p.nppBetweenSongs = mNpp;
    // A ticked box keeps the large title if that was the stored mode and otherwise means the small
    // one. Because mOverflowMode is not changed by the controls, clearing and ticking the box
    // again before OK still gives the large title.
    if (!mOverflow)
        p.printOverflowTitle = kOverflowTitleNone;
    else if (mOverflowMode != kOverflowTitleLarge)
        p.printOverflowTitle = kOverflowTitleSmall;
    else
        p.printOverflowTitle = kOverflowTitleLarge;
    p.wrapTitles = mWrapTitles;
    p.chordSpacingLines = mChordSpacing;
    p.lyricSpacingLines = mLyricSpacing;
    // The settings hold inches while these members may hold millimetres. The line spacings above
    // are counted in lines and are copied as they are.
    p.marginTopInches = Inches(mMargins[0]);
    p.marginBottomInches = Inches(mMargins[1]);
    p.marginLeftInches = Inches(mMargins[2]);
    p.marginRightInches = Inches(mMargins[3]);
    p.columnSpacingInches = Inches(mColumnSpacing);
    p.columnSpacing2ndInches = Inches(mColumnSpacing2nd);
    p.tabCharsInches = Inches(mTabChars);
    p.numberPhysicalPagesOnly = mPhysical;
    std::memcpy(p.printerFonts, mFonts, sizeof mFonts);
    std::memcpy(p.printerColors, mColors, sizeof mColors);
    p.SetDataValue(kKeyFormatTitle, mTitleFormat.toStdWString());
    p.SetDataValue(kKeyFormatSubtitle, mSubtitleFormat.toStdWString());
    p.footer = mFooter.toStdWString();
}

// The dialog works on a copy in the request, and only its OK brings fonts and colours back into
// the working members. The live settings still wait for OnOK.
void CCX02PPagePrinter::SetFonts()
{
    TFontsRequest request;
    request.caption = CxString(CxStr::kFontSettingsTitle).arg(CxString(CxStr::kPrinterTab));
    request.copyLabel = CxString(CxStr::kCopyFontSettings).arg(CxString(CxStr::kFullScreenTab));
    // The source is called each time the dialog opens, so it offers the other page's fonts as they
    // are now, including edits not yet saved. Without a source the pointer is null.
    request.copySources = mCopySource ? mCopySource() : nullptr;
    std::memcpy(request.fonts, mFonts, sizeof mFonts);
    std::memcpy(request.colors, mColors, sizeof mColors);
    if (mPrompts.EditFonts(this, request)) {
        std::memcpy(mFonts, request.fonts, sizeof mFonts);
        std::memcpy(mColors, request.colors, sizeof mColors);
    }
}
