/*
 * Edits the chord, grid and capo settings on a working copy held in the page's members. The
 * constructor copies the settings into the members, LoadControls shows them, StoreControls reads
 * the widgets back, and OnOK writes the members to the settings. OnOK does not look at the
 * widgets, so StoreControls has to succeed first. The grid lengths are stored in inches but held
 * in the unit the page shows, so they are converted on the way in and out.
 */
#include "options/OptionsChordsPage.h"

#include "settings/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CCX02PPageChords::CCX02PPageChords(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("165"));

    mPrintChords = prefs.printChords;
    mPrintGrids = prefs.printGrids;
    mUkuleleMode = prefs.ukuleleMode;
    // The page asks the opposite of what the setting stores, so the value is inverted here and
    // inverted back in OnOK.
    mOnlyFriendly = !prefs.printUnfriendlyGrids;
    mFriendlyKeys = WString(prefs.GetDataValue(kKeyKeysFriendlyGrids));
    mNoGrids = WString(prefs.GetDataValue(kKeyChordsNoGrids));
    mGridMin = prefs.gridMinInches;
    mGridMax = prefs.gridMaxInches;
    mGridSpace = prefs.gridSpacingInches;
    // Works through pointers to the three grid lengths, so it has to come after they are filled.
    TakeUnits(Lengths());
    mDoReMi = prefs.doReMi;
    mUseCapo = prefs.useCapo;
    mMaxCapo = prefs.maxCapo;

    mPrintChordsBox = Named(new QCheckBox(tr("&Print chords and instrumental comments"), this), 1013);
    mPrintGridsBox = Named(new QCheckBox(tr("Print &guitar grids"), this), 1014);
    // The two radio buttons share a parent and so exclude each other. That is why LoadControls
    // checks just one of them and StoreControls reads just mUkulele.
    mGuitar = Named(new QRadioButton(tr("Guita&r mode"), this), 1156);
    mUkulele = Named(new QRadioButton(tr("&Ukulele mode"), this), 1018);
    mFriendlyBox =
        Named(new QCheckBox(tr("Print grids only for these \"&friendly\" key signatures:"), this), 1017);
    mFriendlyKeysEdit = Named(new QLineEdit(this), 1141);
    // This box displays the stored key list and is never enabled. StoreControls does not read it,
    // OnOK does not write it, and the tab order passes over it.
    mFriendlyKeysEdit->setEnabled(false);
    mNoGridsEdit = Named(new QLineEdit(this), 1143);
    mGridMinEdit = Named(new QLineEdit(this), 1200);
    mGridMaxEdit = Named(new QLineEdit(this), 1199);
    mGridSpaceEdit = Named(new QLineEdit(this), 1198);
    mUnitLabel = Named(new QLabel(this), 1201);
    mDoReMiBox = Named(new QCheckBox(tr("Convert chor&ds to do-re-mi"), this), 1016);
    mUseCapoBox = Named(new QCheckBox(tr("Use &capo for key signatures and transposing"), this), 1015);
    mMaxCapoEdit = Named(new QLineEdit(this), 1144);
    auto* customChords = Named(new QPushButton(tr("&Edit custom chords"), this), 1145);
    for (QLineEdit* edit : {mGridMinEdit, mGridMaxEdit, mGridSpaceEdit, mMaxCapoEdit})
        edit->setMaximumWidth(60);

    auto* chords = new QGridLayout;
    // An empty first column indents the options that depend on the box spanning the top row.
    chords->setColumnMinimumWidth(0, 20);
    chords->addWidget(mPrintChordsBox, 0, 0, 1, 3);
    chords->addWidget(mPrintGridsBox, 1, 1);
    auto* modes = new QHBoxLayout;
    modes->addWidget(mGuitar);
    modes->addWidget(mUkulele);
    modes->addStretch();
    chords->addLayout(modes, 1, 2);
    chords->addWidget(mFriendlyBox, 2, 1, 1, 2);
    chords->addWidget(mFriendlyKeysEdit, 3, 1, 1, 2);
    chords->addWidget(Buddy(tr("Never print grids for chords:"), mNoGridsEdit), 4, 1, 1, 2);
    chords->addWidget(mNoGridsEdit, 5, 1, 1, 2);
    chords->addWidget(mDoReMiBox, 6, 1, 1, 2);

    auto* grid = new QHBoxLayout;
    grid->addWidget(Buddy(tr("Grid Size Min:"), mGridMinEdit));
    grid->addWidget(mGridMinEdit);
    grid->addWidget(Buddy(tr("Max:"), mGridMaxEdit));
    grid->addWidget(mGridMaxEdit);
    grid->addWidget(Buddy(tr("Space:"), mGridSpaceEdit));
    grid->addWidget(mGridSpaceEdit);
    grid->addWidget(mUnitLabel);
    grid->addStretch();

    auto* capo = new QGridLayout;
    capo->setColumnMinimumWidth(0, 20);
    capo->addWidget(mUseCapoBox, 0, 0, 1, 3);
    capo->addWidget(Buddy(tr("When transposing, place capo no higher than fre&t:"), mMaxCapoEdit), 1, 1);
    capo->addWidget(mMaxCapoEdit, 1, 2);
    // Column 3 holds nothing and takes the spare width, which keeps the number box next to its
    // label.
    capo->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(customChords);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(chords);
    layout->addLayout(grid);
    layout->addLayout(capo);
    layout->addLayout(buttons);
    layout->addStretch();

    // Tab order follows the page from top to bottom.
    setTabOrder(mPrintChordsBox, mPrintGridsBox);
    // Each call starts from the widget the previous one ended with. A new control has to be linked
    // into this chain at its place, or the keyboard order will not match the page.
    setTabOrder(mPrintGridsBox, mGuitar);
    setTabOrder(mGuitar, mUkulele);
    setTabOrder(mUkulele, mFriendlyBox);
    setTabOrder(mFriendlyBox, mNoGridsEdit);
    setTabOrder(mNoGridsEdit, mDoReMiBox);
    setTabOrder(mDoReMiBox, mGridMinEdit);
    setTabOrder(mGridMinEdit, mGridMaxEdit);
    setTabOrder(mGridMaxEdit, mGridSpaceEdit);
    setTabOrder(mGridSpaceEdit, mUseCapoBox);
    setTabOrder(mUseCapoBox, mMaxCapoEdit);
    setTabOrder(mMaxCapoEdit, customChords);

    connect(mPrintChordsBox, &QCheckBox::toggled, this, &CCX02PPageChords::UpdateEnabling);
    connect(mUseCapoBox, &QCheckBox::toggled, this, &CCX02PPageChords::UpdateEnabling);
    connect(customChords, &QPushButton::clicked, this, &CCX02PPageChords::EditCustomChords);
}

void CCX02PPageChords::OnSetActive()
{
    // A non-zero units setting means millimetres, zero means inches.
    mUnitLabel->setText(CxString(mPrefs.units ? CxStr::kMillimetres : CxStr::kInches));
    // Comes before LoadControls, so that the numbers shown match the unit label just set.
    FollowUnits(Lengths());
    LoadControls();
}

// Disabling a control does not clear it: its state is still read by StoreControls and saved, so
// switching chords off and on again loses no choices.
void CCX02PPageChords::UpdateEnabling()
{
    const bool chords = mPrintChordsBox->isChecked();
    // The list type is spelled out because the widgets are of different classes and no common type
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{mPrintGridsBox, mDoReMiBox, mGuitar, mUkulele,
                                                      mFriendlyBox, mNoGridsEdit})
        w->setEnabled(chords);
    // The highest fret depends on the capo box alone, whether or not chords are printed.
    mMaxCapoEdit->setEnabled(mUseCapoBox->isChecked());
}

void CCX02PPageChords::LoadControls()
{
    mPrintChordsBox->setChecked(mPrintChords);
    mPrintGridsBox->setChecked(mPrintGrids);
    (mUkuleleMode ? mUkulele : mGuitar)->setChecked(true);
    mFriendlyBox->setChecked(mOnlyFriendly);
    mFriendlyKeysEdit->setText(mFriendlyKeys);
    mNoGridsEdit->setText(mNoGrids);
    ShowFloat(mGridMinEdit, mGridMin);
    ShowFloat(mGridMaxEdit, mGridMax);
    ShowFloat(mGridSpaceEdit, mGridSpace);
    mDoReMiBox->setChecked(mDoReMi);
    mUseCapoBox->setChecked(mUseCapo);
    mMaxCapoEdit->setText(QString::number(mMaxCapo));
    // Called directly because toggled is sent just when a box changes. If the boxes already had
    // the loaded state, no signal would set the enabling.
    UpdateEnabling();
}

// Returns false when a number cannot be accepted. By then the check boxes and texts, and the
// numbers before the bad one, are already in the members; the settings are untouched.
bool CCX02PPageChords::StoreControls()
{
    mPrintChords = mPrintChordsBox->isChecked();
    mPrintGrids = mPrintGridsBox->isChecked();
    mUkuleleMode = mUkulele->isChecked();
    mOnlyFriendly = mFriendlyBox->isChecked();
    mNoGrids = mNoGridsEdit->text();
    mDoReMi = mDoReMiBox->isChecked();
    mUseCapo = mUseCapoBox->isChecked();
    // The chain stops at the first box that fails, so later ones are not read. The bounds 0.1 and
    // 100 apply to the number as typed, in whichever unit is shown.
    return ReadFloat(mGridMinEdit, mGridMin, 0.1, 100) && ReadFloat(mGridMaxEdit, mGridMax, 0.1, 100) &&
           ReadFloat(mGridSpaceEdit, mGridSpace, 0.1, 100) && ReadInt(mMaxCapoEdit, mMaxCapo);
}

void CCX02PPageChords::OnOK()
{
    TCXPrefs& p = mPrefs;
    p.printChords = mPrintChords;
    p.printGrids = mPrintGrids;
    p.doReMi = mDoReMi;
    p.printUnfriendlyGrids = !mOnlyFriendly;
    p.ukuleleMode = mUkuleleMode;
    p.SetDataValue(kKeyChordsNoGrids, mNoGrids.toStdWString());
    p.useCapo = mUseCapo;
    // The capo number is read without bounds in StoreControls, so its range is enforced here: 15
    // is kept, while 0 or 16 becomes 7. This also makes the narrowing to int8_t lossless.
    if (mMaxCapo < 1 || mMaxCapo > 15)
        mMaxCapo = 7;
    p.maxCapo = int8_t(mMaxCapo);
    // The members keep the shown unit; just the values written to the settings go through Inches.
    p.gridMinInches = Inches(mGridMin);
    p.gridMaxInches = Inches(mGridMax);
    p.gridSpacingInches = Inches(mGridSpace);
}

// Unreadable numbers keep the editor from opening. The choices are taken into the members but not
// yet into the settings.
void CCX02PPageChords::EditCustomChords()
{
    if (!StoreControls())
        return;
    // The page's own choice decides, not the stored "Ukulele Mode".
    mPrompts.EditCustomChords(this, mUkulele->isChecked());
}
