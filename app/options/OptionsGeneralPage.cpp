/*
 * Edits the general preferences through working copies, so that what is typed reaches the
 * preferences only on OK, with the units as the exception. The constructor copies the preferences
 * into members and builds the controls but leaves them unfilled; LoadControls shows the members,
 * StoreControls reads them back, and OnOK writes the members out. OnOK does not read the fields
 * itself, so StoreControls, which OnKillActive calls, has to run first. The two browse methods
 * wrap the same store and load pair around a prompt.
 */
#include "options/OptionsGeneralPage.h"

#include "settings/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// LoadControls has to run before the first StoreControls, or blank fields and unchecked boxes
// would overwrite the members copied here.
CCX02PPageGeneral::CCX02PPageGeneral(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("145"));

    // Working copies.
    mOutput = prefs.output;
    mUnitsMm = prefs.units;
    mReorder = prefs.reorderTitlesAAnThe;
    mPrintToc = prefs.printTableOfContents;
    mTocText = WString(prefs.tocHeading);
    mTocNumbers = prefs.tableOfContentsPageNumbering;
    mTocNpp = prefs.tableOfContentsNpp;
    mAutoNumber = prefs.autoNumberSongs;
    mEditor = WString(prefs.songEditor);
    mSongsPath = WString(prefs.songsPath.Text());
    mRecurse = prefs.songsPathRecurse;
    // Only the exact text UTF-8 checks the box. A different stored encoding shows as unchecked
    // and, if left so, is written as ANSI by OnOK.
    mUtf8 = prefs.songEncoding == L"UTF-8";
    mMiniPreview = prefs.miniPreview;
    // Anything but the exact answer "no" counts as on.
    mUpdateCheck = prefs.GetDataValue(kKeyRemindUpdateCheck) != L"no";

    // Controls.
    auto* outputBox = new QGroupBox(tr("Output"), this);
    mOutputGroup = new QButtonGroup(this);
    auto* outputLayout = new QVBoxLayout(outputBox);
    const struct
    {
        int id;
        const char* text;
        int value;
    } outputs[] = {{1045, "Printer", kOutputPrinter},
                   {1046, "Plain text", kOutputText},
                   {1047, "HTML", kOutputHtml},
                   {1048, "ChordPro", kOutputChordPro},
                   {1054, "RTF", kOutputRtf}};
    for (const auto& o : outputs) {
        auto* button = Named(new QRadioButton(tr(o.text), outputBox), o.id);
        // The preference value doubles as the button's id in the group, so LoadControls finds the
        // button by value and checkedId hands the value back without a lookup.
        mOutputGroup->addButton(button, o.value);
        outputLayout->addWidget(button);
    }

    auto* unitsBox = new QGroupBox(tr("Units"), this);
    auto* unitsLayout = new QVBoxLayout(unitsBox);
    // Sharing unitsBox as parent makes the two buttons exclusive, so StoreControls needs to look
    // at mMm alone.
    mInches = Named(new QRadioButton(tr("inches"), unitsBox), 1050);
    mMm = Named(new QRadioButton(tr("mm"), unitsBox), 1051);
    unitsLayout->addWidget(mInches);
    unitsLayout->addWidget(mMm);
    unitsLayout->addStretch();

    mReorderBox = Named(new QCheckBox(tr("&Reorder titles that begin with 'A', 'An', or 'The'"), this), 1153);
    mTocBox = Named(new QCheckBox(tr("Print ta&ble of contents"), this), 1113);
    mTocTextEdit = Named(new QLineEdit(this), 1194);
    mTocNumbersBox = Named(new QCheckBox(tr("Include page numbers (when applicable)"), this), 1125);
    mTocNppBox = Named(new QCheckBox(tr("Put table of contents on its own physical page"), this), 1128);
    mAutoNumberBox =
        Named(new QCheckBox(tr("Automatically &number songs (except for Full Screen)"), this), 1015);
    mEditorEdit = Named(new QLineEdit(this), 1028);
    auto* editorBrowse = Named(new QPushButton(tr("Bro&wse..."), this), 1030);
    mSongsPathEdit = Named(new QLineEdit(this), 1027);
    auto* songsBrowse = Named(new QPushButton(tr("Brow&se..."), this), 1029);
    mRescanBox = Named(new QCheckBox(tr("Rescan"), this), 1037);
    mRecurseBox = Named(new QCheckBox(tr("Scan songs in sub&folders"), this), 1182);
    mUtf8Box = Named(new QCheckBox(tr("Use UTF-&8 as default song file encoding"), this), 1154);
    mMiniPreviewBox = Named(new QCheckBox(tr("Show &mini-preview window"), this), 1040);
    mUpdateBox = Named(new QCheckBox(tr("Automatically &check for updates"), this), 1049);

    auto* top = new QHBoxLayout;
    top->addWidget(outputBox, 2);
    top->addWidget(unitsBox, 1);

    auto* toc = new QGridLayout;
    toc->setColumnMinimumWidth(0, 20);
    toc->addWidget(mTocBox, 0, 0, 1, 3);
    toc->addWidget(Buddy(tr("Table of contents text:"), mTocTextEdit), 1, 1);
    toc->addWidget(mTocTextEdit, 1, 2);
    toc->addWidget(mTocNumbersBox, 2, 1, 1, 2);
    toc->addWidget(mTocNppBox, 3, 1, 1, 2);

    auto* files = new QGridLayout;
    files->addWidget(Buddy(tr("Song &editor:"), mEditorEdit), 0, 0);
    files->addWidget(mEditorEdit, 0, 1);
    files->addWidget(editorBrowse, 0, 2);
    files->addWidget(Buddy(tr("P&ath to songs:"), mSongsPathEdit), 1, 0);
    files->addWidget(mSongsPathEdit, 1, 1);
    files->addWidget(songsBrowse, 1, 2);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(mRecurseBox);
    scanRow->addStretch();
    scanRow->addWidget(mRescanBox);
    files->addLayout(scanRow, 2, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mReorderBox);
    layout->addLayout(toc);
    layout->addWidget(mAutoNumberBox);
    layout->addLayout(files);
    layout->addWidget(mUtf8Box);
    layout->addWidget(mMiniPreviewBox);
    layout->addWidget(mUpdateBox);
    layout->addStretch();

    // toggled fires only on a change of state, so this covers the user's clicks while LoadControls
    // sets the same enabled states itself.
    connect(mTocBox, &QCheckBox::toggled, this, [this](bool on) {
        mTocTextEdit->setEnabled(on);
        mTocNumbersBox->setEnabled(on);
    });
    // Only the user's own changes mark the folder for a rescan.
    connect(mSongsPathEdit, &QLineEdit::textEdited, this, [this] { mRescanBox->setChecked(true); });
    connect(editorBrowse, &QPushButton::clicked, this, &CCX02PPageGeneral::BrowseEditor);
    connect(songsBrowse, &QPushButton::clicked, this, &CCX02PPageGeneral::BrowseSongsPath);
}

void CCX02PPageGeneral::LoadControls()
{
    // button returns null for an output value that has no radio button, and the selection is then
    // left alone.
    if (QAbstractButton* button = mOutputGroup->button(mOutput))
        button->setChecked(true);
    (mUnitsMm ? mMm : mInches)->setChecked(true);
    mReorderBox->setChecked(mReorder);
    mTocBox->setChecked(mPrintToc);
    mTocTextEdit->setText(mTocText);
    mTocNumbersBox->setChecked(mTocNumbers);
    // Not left to the toggled handler: a new check box starts unchecked, so loading false sends no
    // signal and would leave both controls enabled.
    mTocTextEdit->setEnabled(mPrintToc);
    mTocNumbersBox->setEnabled(mPrintToc);
    mTocNppBox->setChecked(mTocNpp);
    mAutoNumberBox->setChecked(mAutoNumber);
    mEditorEdit->setText(mEditor);
    mSongsPathEdit->setText(mSongsPath);
    mRecurseBox->setChecked(mRecurse);
    mUtf8Box->setChecked(mUtf8);
    mMiniPreviewBox->setChecked(mMiniPreview);
    mUpdateBox->setChecked(mUpdateCheck);
}

bool CCX02PPageGeneral::StoreControls()
{
    // checkedId is -1 while no button is checked; the output value already held then survives.
    if (mOutputGroup->checkedId() > 0)
        mOutput = mOutputGroup->checkedId();
    mUnitsMm = mMm->isChecked();
    mReorder = mReorderBox->isChecked();
    mPrintToc = mTocBox->isChecked();
    mTocText = mTocTextEdit->text();
    mTocNumbers = mTocNumbersBox->isChecked();
    mTocNpp = mTocNppBox->isChecked();
    mAutoNumber = mAutoNumberBox->isChecked();
    mEditor = mEditorEdit->text();
    mSongsPath = mSongsPathEdit->text();
    mRecurse = mRecurseBox->isChecked();
    mUtf8 = mUtf8Box->isChecked();
    mMiniPreview = mMiniPreviewBox->isChecked();
    mUpdateCheck = mUpdateBox->isChecked();
    return true;
}

// Puts the units into the preferences without waiting for OnOK, because FollowUnits compares
// mPrefs.units with the unit a page's lengths are in. StoreControls comes first, since it
// refreshes mUnitsMm from the radio buttons.
bool CCX02PPageGeneral::OnKillActive()
{
    const bool stored = StoreControls();
    // The other pages convert their lengths to the units chosen here when
    // they become active.
    mPrefs.units = mUnitsMm;
    return stored;
}

void CCX02PPageGeneral::OnOK()
{
    TCXPrefs& p = mPrefs;
    p.output = mOutput;
    p.units = mUnitsMm;
    p.printTableOfContents = mPrintToc;
    p.tocHeading = mTocText.toStdWString();
    p.tableOfContentsPageNumbering = mTocNumbers;
    p.tableOfContentsNpp = mTocNpp;
    p.reorderTitlesAAnThe = mReorder;
    p.autoNumberSongs = mAutoNumber;
    p.songsPath.Assign(mSongsPath.toStdWString());
    p.songsPathRecurse = mRecurse;
    p.songEditor = mEditor.toStdWString();
    p.miniPreview = mMiniPreview;
    p.songEncoding = mUtf8 ? L"UTF-8" : L"ANSI";
    // Without an update address the question has no meaning; leave the
    // answer as it is.
    if (mUpdateBox->isEnabled())
        p.SetDataValue(kKeyRemindUpdateCheck, mUpdateCheck ? L"yes" : L"no");
}

// The box has no working copy: LoadControls and StoreControls leave it alone, so a check set by
// typing or browsing survives a reload. Typing the old path back does not clear it.
bool CCX02PPageGeneral::RescanChecked() const
{
    return mRescanBox->isChecked();
}

// A disabled box also makes OnOK skip the update answer, so this has to be settled before OnOK
// runs.
void CCX02PPageGeneral::SetUpdateCheckAvailable(bool available)
{
    mUpdateBox->setEnabled(available);
}

// Stores the controls first for two reasons: the prompt is handed the path as typed, and the later
// LoadControls refills the whole page, which would otherwise undo unsaved edits in other fields.
// If no file comes back, the controls stay as they are.
void CCX02PPageGeneral::BrowseEditor()
{
    StoreControls();
    if (const auto file = mPrompts.ChooseProgram(this, mEditor)) {
        mEditor = *file;
        LoadControls();
    }
}

void CCX02PPageGeneral::BrowseSongsPath()
{
    StoreControls();
    if (const auto folder = mPrompts.ChooseFolder(this, CxString(CxStr::kChooseSongsFolder), mSongsPath)) {
        mSongsPath = *folder;
        // LoadControls fills the field with setText, which does not send textEdited, so the
        // handler for typed changes will not run and the box is checked here. Choosing the same
        // folder again checks it too.
        mRescanBox->setChecked(true);
        LoadControls();
    }
}
