/*
 * Builds a column of labelled text fields from one table and ties which of them can be edited to
 * the choice between a linked style sheet and embedded styles. The constructor turns the table
 * into mFields, pairing a preference key with its edit control and working text; loading, storing
 * and OnOK then loop over that list. StoreControls has to run before OnOK, which writes the
 * working texts and not the controls.
 */
#include "options/OptionsHtmlPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A row added to kFields is built, loaded, stored and saved without further code. The constructor
// picks out ids 1073 and 1035 to place the second radio button and the gap, so those two must keep
// their places.
struct THtmlField
{
    int id;
    const char* label;
    const wchar_t* key;
};

// In the page's order: the link name, the fifteen styles, the footer text.
const THtmlField kFields[] = {
    {1100, "Lin&k name:", kKeyCssLinkName},
    {1073, "Song &body:", kKeyStyleSong},
    {1061, "&Title:", kKeyStyleTitle},
    {1067, "&Subtitle:", kKeyStyleSubtitle},
    {1062, "&Chord:", kKeyStyleChord},
    {1063, "L&yric:", kKeyStyleLyric},
    {1064, "Co&mment:", kKeyStyleComment},
    {1069, "T&ab:", kKeyStyleTab},
    {1065, "Chor&us:", kKeyStyleChorus},
    {1068, "Chorus o&verall:", kKeyStyleChorusOverall},
    {1070, "T&OC:", kKeyStyleToc},
    {1071, "TOC hea&der:", kKeyStyleTocHeader},
    {1072, "TOC contents:", kKeyStyleTocContents},
    {1066, "&New song:", kKeyStyleNewSong},
    {1074, "Foote&r:", kKeyStyleFooter},
    {1035, "&Footer Text:", kKeyHtmlFooter},
};

} // namespace

CCX02PPageHTML::CCX02PPageHTML(TCXPrefs& prefs, TOptionsPrompts& prompts, QWidget* parent)
    : CCX02PropertyPage(prefs, prompts, parent)
{
    setObjectName(QStringLiteral("147"));
    mCssLink = prefs.cssLink;

    mLinked = Named(new QRadioButton(tr("Use &linked style sheet:"), this), 1052);
    mEmbedded = Named(new QRadioButton(tr("Use &embedded styles:"), this), 1053);

    auto* grid = new QGridLayout;
    grid->addWidget(mLinked, 0, 0, 1, 3);
    int row = 1;
    // The link name lands in grid row 1. At 1073 the embedded button takes row 2 and the field row
    // 3; the styles run on to row 16, the gap is row 17 and the footer text row 18.
    for (const THtmlField& field : kFields) {
        auto* edit = Named(new QLineEdit(this), field.id);
        mFields.push_back({field.key, edit, WString(prefs.GetDataValue(field.key))});
        if (field.id == 1073) {
            grid->addWidget(mEmbedded, row++, 0, 1, 3);
        } else if (field.id == 1035) {
            grid->setRowMinimumHeight(row++, 8);
        }
        // The styles sit indented under their radio button.
        const bool indented = field.id != 1035;
        grid->addWidget(Buddy(tr(field.label), edit), row, indented ? 1 : 0, 1, indented ? 1 : 2);
        grid->addWidget(edit, row, 2);
        ++row;
    }
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();

    // Listening to mLinked is enough: the two buttons share a parent and exclude each other, so a
    // switch either way toggles it.
    connect(mLinked, &QRadioButton::toggled, this, &CCX02PPageHTML::UpdateReadOnly);
}

// Read-only fields keep their text and are still stored, so changing the mode back and forth loses
// nothing. The footer text applies in both modes and stays editable. The comparison is between
// pointers, so mFields must carry the same key constants.
void CCX02PPageHTML::UpdateReadOnly()
{
    const bool linked = mLinked->isChecked();
    for (const TField& field : mFields) {
        if (field.key == kKeyCssLinkName)
            field.edit->setReadOnly(!linked);
        else if (field.key != kKeyHtmlFooter)
            field.edit->setReadOnly(linked);
    }
}

void CCX02PPageHTML::LoadControls()
{
    (mCssLink ? mLinked : mEmbedded)->setChecked(true);
    for (const TField& field : mFields)
        field.edit->setText(field.value);
    // Needed when embedded is loaded into a new page: mLinked was never checked, so toggled does
    // not fire.
    UpdateReadOnly();
}

bool CCX02PPageHTML::StoreControls()
{
    mCssLink = mLinked->isChecked();
    for (TField& field : mFields)
        field.value = field.edit->text();
    return true;
}

void CCX02PPageHTML::OnOK()
{
    mPrefs.cssLink = mCssLink;
    for (const TField& field : mFields)
        mPrefs.SetDataValue(field.key, field.value.toStdWString());
}
