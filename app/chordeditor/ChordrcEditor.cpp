/*
 * Lets the user edit custom chord definitions in a private working copy and puts them into the
 * chord table only when the dialog is accepted. The page holds each record on the heap; list rows,
 * the current selection and the grid preview refer to it by raw pointer, so records are edited in
 * place and never reallocated. Selecting a row fills the boxes, and leaving a changed box reads
 * them all back into the record, re-sorts the set and shows the result. On OK the dialog commits
 * pending typing, checks that every record can be written, replaces the table's definitions and
 * then writes the file if the table has one.
 */
#include "chordeditor/ChordrcEditor.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "chords/CXChords.h"
#include "prefs/CXPrefs.h"
#include "render/GridPainter.h"
#include "render/qt/QtSurface.h"
#include "settings/StringTable.h"
#include "ui/ShellPrompts.h"

using Cantabrix::kFretAbsent;
using Cantabrix::kFretMuted;
using Cantabrix::kStringCount;
using Cantabrix::TChordDef;

namespace {

// Control ids of the page, kept as object names.
constexpr const char* kIdList = "1142";
constexpr const char* kIdAddNew = "1002";
constexpr const char* kIdDelete = "1003";
constexpr const char* kIdName = "1177";
// Indexed by string from 0, so the first id belongs to the box under the head "1". Each array
// needs kStringCount entries, since a missing one would be a null id.
constexpr const char* kIdFrets[kStringCount] = {"1144", "1161", "1162", "1163", "1164", "1165"};
constexpr const char* kIdFingers[kStringCount] = {"1167", "1168", "1169", "1170", "1171", "1172"};
constexpr const char* kIdBaseFret = "1174";
constexpr const char* kIdKeySignature = "1175";
constexpr const char* kIdDefinition = "1176";
constexpr const char* kIdGrid = "1146";

bool IsNotPlayed(QChar c)
{
    return c == u'-' || c == u'x' || c == u'X';
}

// Orders by character code, so "Z" comes before "a", unlike the list, which uses the user's
// collation. The key signature decides only between records of the same name.
bool RecordLess(const TChordDef& a, const TChordDef& b)
{
    const int byName = a.Name().compare(b.Name());
    if (byName != 0)
        return byName < 0;
    return a.KeySignature() < b.KeySignature();
}

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

namespace ChordrcBoxes {

std::uint8_t FretFromText(const QString& text, std::uint8_t previous)
{
    if (text.isEmpty())
        return previous;
    const QChar first = text.front();
    if (IsNotPlayed(first))
        return kFretMuted;
    if (first >= u'0' && first <= u'9')
        return std::uint8_t(first.unicode() - u'0');
    // Any other first character counts as a typing slip, a leading blank included, because the
    // text is not trimmed here: " 3" keeps the previous fret.
    return previous;
}

std::uint8_t FingerFromText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.front();
    if (first >= u'0' && first <= u'5')
        return std::uint8_t(first.unicode() - u'0');
    // This is also how the "-" written by FingerText comes back as 0, so an untouched finger box
    // survives the round trip.
    return 0;
}

std::uint8_t BaseFretFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && IsNotPlayed(trimmed.front()))
        return 1;
    // Read like an unsigned C conversion: the leading digits, wrapping on
    // overflow, so that only their low 8 bits decide.
    std::uint32_t value = 0;
    // Wrapping at 32 bits cannot disturb the result, because 2^32 is a multiple of 256 and the low
    // 8 bits stay those of the full number. Reading stops at the first character that is no digit,
    // so "5fr" gives 5.
    for (QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + std::uint32_t(c.unicode() - u'0');
    }
    // "300" leaves 44, since 300 - 256 = 44, while "256" leaves 0 and becomes 1. Empty text, or
    // text that does not begin with a digit, leaves value at 0 and ends as 1 too.
    const std::uint8_t low = std::uint8_t(value & 0xFF);
    return low == 0 ? 1 : low;
}

QString FretText(std::uint8_t fret)
{
    return fret == kFretMuted ? QStringLiteral("-") : QString::number(fret);
}

QString FingerText(std::uint8_t finger)
{
    return finger == 0 ? QStringLiteral("-") : QString::number(finger);
}

QString BaseFretText(std::uint8_t baseFret)
{
    return QString::number(baseFret == 0 ? 1 : baseFret);
}

} // namespace ChordrcBoxes

// ---------------------------------------------------------------------------

CCX02GridDisplay::CCX02GridDisplay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(kIdGrid));
    setMinimumSize(90, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Chord grid"));
}

// Keeps the pointer, not a copy. The caller must pass another record, or null, before this one is
// destroyed, and must call again after changing it in place, as that is what asks for the repaint.
void CCX02GridDisplay::SetDefinition(const TChordDef* definition)
{
    mDefinition = definition;
    update();
}

QSize CCX02GridDisplay::sizeHint() const
{
    return {140, 140};
}

void CCX02GridDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TQtSurface surface(painter);
    const QColor back = palette().color(QPalette::Base);
    const RECT client{0, 0, width(), height()};
    // Read at each paint, so a changed grid font shows at the next repaint. mDefinition is null
    // here while no record is selected.
    const LOGFONTW gridFont = TSingleton<TCXPrefs>::Instance().printerFonts[kFontGrid];
    DrawGridPreview(surface, client, RGB(back.red(), back.green(), back.blue()), mDefinition, gridFont);
}

// ---------------------------------------------------------------------------

CChordrcEditor::CChordrcEditor(const Cantabrix::ChordMap& chords, bool ukulele, QWidget* parent)
    : QWidget(parent), mUkulele(ukulele)
{
    // Each record gets its own heap object, because list rows, mCurrent and the grid hold its
    // address. Sorting or growing the vector then moves only the owning pointers, never the
    // records.
    for (TChordDef& def : ukulele ? chords.UserDefinitionsFourString() : chords.UserDefinitions())
        mWorkingSet.push_back(std::make_unique<TChordDef>(std::move(def)));
    // Sorting comes before filling: SortedRow puts a name after its equals, so records with the
    // same name appear in the list by key signature.
    SortWorkingSet();
    BuildControls();
    FillList();
    if (mList->count() > 0) {
        SelectRow(0);
        mName->setFocus();
    } else {
        // With no records there is no selection to react to, so the boxes are emptied and disabled
        // directly.
        ShowRecord();
    }
}

CChordrcEditor::~CChordrcEditor() = default;

void CChordrcEditor::BuildControls()
{
    setObjectName(QStringLiteral("166"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("&Chords:"), this);
    mList = new QListWidget(this);
    mList->setObjectName(QLatin1String(kIdList));
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel->setBuddy(mList);
    mAddNew = new QPushButton(QStringLiteral("&Add New"), this);
    mAddNew->setObjectName(QLatin1String(kIdAddNew));
    // Push buttons in a dialog are auto-default, so Enter pressed in one of the boxes could
    // otherwise click this button instead of OK.
    mAddNew->setAutoDefault(false);
    mDelete = new QPushButton(QStringLiteral("&Delete"), this);
    mDelete->setObjectName(QLatin1String(kIdDelete));
    mDelete->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mAddNew);
    buttons->addWidget(mDelete);
    left->addWidget(listLabel);
    left->addWidget(mList, 1);
    left->addLayout(buttons);
    layout->addLayout(left, 2);

    auto* boxes = new QGridLayout;
    // Makes a box that takes part in editing: it marks the record as edited when typed in and
    // hands it back when left. A width of 0 lets the layout stretch the box.
    auto makeEdit = [this](const char* id, const QString& accessible, int width) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(id));
        edit->setAccessibleName(accessible);
        if (width > 0)
            edit->setFixedWidth(width);
        edit->installEventFilter(this);
        // textEdited is sent for typing only, not for setText, so filling the boxes in ShowRecord
        // does not mark the record as edited.
        connect(edit, &QLineEdit::textEdited, this, [this] { mEdited = true; });
        // Covers Enter, which finishes the box without moving the focus. When the focus does
        // leave, the event filter has already read the boxes and this second call finds mEdited
        // false.
        connect(edit, &QLineEdit::editingFinished, this, [this] { TakeBack(); });
        return edit;
    };
    int row = 0;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    mName = makeEdit(kIdName, QStringLiteral("Name"), 0);
    nameLabel->setBuddy(mName);
    boxes->addWidget(nameLabel, row, 0);
    boxes->addWidget(mName, row, 1, 1, kStringCount);
    ++row;

    // Column heads: the string numbers, so that the order of the boxes
    // (string 1 first) is plain.
    for (int s = 0; s < kStringCount; ++s) {
        auto* head = new QLabel(QString::number(s + 1), this);
        head->setAlignment(Qt::AlignCenter);
        boxes->addWidget(head, row, 1 + s);
        // Only the heads of strings 5 and 6 (indexes 4 and 5) are kept, at places 0 and 1, because
        // they are the ones hidden for a ukulele.
        if (s >= 4)
            mStringLabels[std::size_t(s - 4)] = head;
    }
    ++row;
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12;
    auto* fretsLabel = new QLabel(QStringLiteral("&Frets:"), this);
    boxes->addWidget(fretsLabel, row, 0);
    for (int s = 0; s < kStringCount; ++s) {
        mFrets[std::size_t(s)] =
            makeEdit(kIdFrets[s], QStringLiteral("Fret of string %1").arg(s + 1), boxWidth);
        boxes->addWidget(mFrets[std::size_t(s)], row, 1 + s);
    }
    fretsLabel->setBuddy(mFrets[0]);
    ++row;
    auto* fingersLabel = new QLabel(QStringLiteral("Fin&gerings:"), this);
    boxes->addWidget(fingersLabel, row, 0);
    for (int s = 0; s < kStringCount; ++s) {
        mFingers[std::size_t(s)] =
            makeEdit(kIdFingers[s], QStringLiteral("Finger of string %1").arg(s + 1), boxWidth);
        boxes->addWidget(mFingers[std::size_t(s)], row, 1 + s);
    }
    fingersLabel->setBuddy(mFingers[0]);
    ++row;
    auto* baseLabel = new QLabel(QStringLiteral("&Base fret:"), this);
    mBaseFret = makeEdit(kIdBaseFret, QStringLiteral("Base fret"), boxWidth);
    baseLabel->setBuddy(mBaseFret);
    boxes->addWidget(baseLabel, row, 0);
    boxes->addWidget(mBaseFret, row, 1);
    ++row;
    auto* keyLabel = new QLabel(QStringLiteral("&Key signature:"), this);
    mKeySignature = makeEdit(kIdKeySignature, QStringLiteral("Key signature"), 0);
    keyLabel->setBuddy(mKeySignature);
    boxes->addWidget(keyLabel, row, 0);
    boxes->addWidget(mKeySignature, row, 1, 1, 3);
    ++row;
    auto* definitionLabel = new QLabel(QStringLiteral("Defini&tion:"), this);
    // Made without makeEdit: the text is derived from the record and read-only, so leaving this
    // box must not trigger a read back.
    mDefinition = new QLineEdit(this);
    mDefinition->setObjectName(QLatin1String(kIdDefinition));
    mDefinition->setReadOnly(true);
    mDefinition->setAccessibleName(QStringLiteral("Definition"));
    definitionLabel->setBuddy(mDefinition);
    boxes->addWidget(definitionLabel, row, 0);
    boxes->addWidget(mDefinition, row, 1, 1, kStringCount);
    ++row;
    mGrid = new CCX02GridDisplay(this);
    boxes->addWidget(mGrid, row, 1, 1, kStringCount);
    boxes->setRowStretch(row, 1);
    layout->addLayout(boxes, 3);

    setTabOrder(mList, mAddNew);
    setTabOrder(mAddNew, mDelete);
    setTabOrder(mDelete, mName);
    // Each call places its second widget right after its first, so the chain has to be built front
    // to back: all the fret boxes, then all the finger boxes.
    QWidget* previous = mName;
    for (QLineEdit* edit : mFrets) {
        setTabOrder(previous, edit);
        previous = edit;
    }
    for (QLineEdit* edit : mFingers) {
        setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, mBaseFret);
    setTabOrder(mBaseFret, mKeySignature);
    setTabOrder(mKeySignature, mDefinition);

    if (mUkulele) {
        // The boxes of the last two strings are hidden, not left out, so that every loop over
        // kStringCount works for both instruments without null checks.
        for (int s = 4; s < kStringCount; ++s) {
            mFrets[std::size_t(s)]->hide();
            mFingers[std::size_t(s)]->hide();
        }
        for (QLabel* head : mStringLabels)
            head->hide();
    }

    // Connected last, since a selection change ends in ShowRecord, which touches every box and the
    // grid.
    connect(mList, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
    connect(mAddNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(mDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
}

void CChordrcEditor::SortWorkingSet()
{
    std::stable_sort(mWorkingSet.begin(), mWorkingSet.end(),
                     [](const TRecord& a, const TRecord& b) { return RecordLess(*a, *b); });
}

// Turns the address stored in a row back into its record. It is valid only while mWorkingSet owns
// that record, so a row must go before its record does. No item gives null.
TChordDef* CChordrcEditor::RecordOf(const QListWidgetItem* item) const
{
    if (!item)
        return nullptr;
    return reinterpret_cast<TChordDef*>(item->data(Qt::UserRole).value<quintptr>());
}

// The list sorts its rows as the user reads them: by the user's collation,
// ignoring case.
int CChordrcEditor::SortedRow(const QString& name) const
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int row = 0;
    // Stops at the first row that sorts after the name, so the list is expected to be in order.
    // With rows "A", "am" and "C", the name "b" gives row 2; equal names are passed over, and a
    // name after all others gives the row count.
    while (row < mList->count() && collator.compare(mList->item(row)->text(), name) <= 0)
        ++row;
    return row;
}

void CChordrcEditor::FillList()
{
    // Keeps clearing and inserting from running OnSelectionChanged for a half-filled list; the
    // caller selects a row afterwards.
    const QSignalBlocker block(mList);
    mList->clear();
    for (const TRecord& record : mWorkingSet) {
        auto* item = new QListWidgetItem(Text(record->Name()));
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(record.get())));
        mList->insertItem(SortedRow(item->text()), item);
    }
}

void CChordrcEditor::SelectRow(int row)
{
    mList->setCurrentRow(row);
    // Selecting the row that is already current changes nothing, but the
    // boxes must show the record all the same.
    if (mCurrent != RecordOf(mList->currentItem()))
        OnSelectionChanged();
}

void CChordrcEditor::OnSelectionChanged()
{
    mCurrent = RecordOf(mList->currentItem());
    ShowRecord();
}

// Fills all boxes, the definition text and the grid from mCurrent, or empties and disables them
// when it is null. Any typing not yet taken back is overwritten, so callers that want to keep it
// must run TakeBack first.
void CChordrcEditor::ShowRecord()
{
    // Disabling a box that has the focus sends it a FocusOut, which reaches TakeBack through the
    // event filter. The flag makes that call return instead of reading half-filled boxes.
    mShowing = true;
    const TChordDef* def = mCurrent;
    mName->setText(def ? Text(def->Name()) : QString());
    for (int s = 0; s < kStringCount; ++s) {
        mFrets[std::size_t(s)]->setText(def ? ChordrcBoxes::FretText(def->Fret(s)) : QString());
        mFingers[std::size_t(s)]->setText(def ? ChordrcBoxes::FingerText(def->Finger(s)) : QString());
    }
    mBaseFret->setText(def ? ChordrcBoxes::BaseFretText(def->BaseFret()) : QString());
    mKeySignature->setText(def ? Text(def->KeySignature()) : QString());
    mDefinition->setText(def ? Text(def->DefinitionText()) : QString());
    // Shows a long definition from its beginning; setText leaves the cursor at the end.
    mDefinition->setCursorPosition(0);
    for (QWidget* box : std::initializer_list<QWidget*>{mName, mBaseFret, mKeySignature})
        box->setEnabled(def != nullptr);
    for (int s = 0; s < kStringCount; ++s) {
        mFrets[std::size_t(s)]->setEnabled(def != nullptr);
        mFingers[std::size_t(s)]->setEnabled(def != nullptr);
    }
    mDelete->setEnabled(def != nullptr);
    mGrid->SetDefinition(def);
    mEdited = false;
    mShowing = false;
}

void CChordrcEditor::TakeBack()
{
    // Boxes the user did not touch are not read back, so that merely
    // tabbing through a record never rewrites it (a base fret of 0 would
    // become 1, a finger above 5 would be lost).
    if (!mCurrent || !mEdited || mShowing)
        return;
    // Cleared before any work, so that a further call caused by this same change returns at once.
    mEdited = false;
    // Starting from a copy keeps whatever the record holds that has no box, and leaves the old
    // frets readable as the fallback for FretFromText. The result is assigned into the same
    // object, so the pointers held by the row, mCurrent and the grid stay valid.
    TChordDef updated(*mCurrent);
    updated.SetName(mName->text().toStdWString());
    updated.SetKeySignature(mKeySignature->text().toStdWString());
    for (int s = 0; s < kStringCount; ++s) {
        updated.SetFret(s, ChordrcBoxes::FretFromText(mFrets[std::size_t(s)]->text(), mCurrent->Fret(s)));
        updated.SetFinger(s, ChordrcBoxes::FingerFromText(mFingers[std::size_t(s)]->text()));
    }
    // The hidden boxes were read by the loop above like the others, so strings 5 and 6 must be set
    // back to absent or a ukulele chord would gain two strings.
    if (mUkulele) {
        updated.SetFret(4, kFretAbsent);
        updated.SetFret(5, kFretAbsent);
    }
    updated.SetBaseFret(ChordrcBoxes::BaseFretFromText(mBaseFret->text()));
    *mCurrent = updated;
    // A changed name or key signature can move the record, and WorkingSet hands the records out in
    // this order.
    SortWorkingSet();

    // The row keeps its place with the new name; the list is sorted again
    // only when the editor is opened again.
    const int row = mList->currentRow();
    if (QListWidgetItem* item = mList->item(row)) {
        const QSignalBlocker block(mList);
        item->setText(Text(mCurrent->Name()));
    }
    // Shows what was really stored: "x" turns into "-" and a typed fret "12" into "1". It also
    // refreshes the definition text and the grid.
    ShowRecord();
}

void CChordrcEditor::CommitEdits()
{
    TakeBack();
}

void CChordrcEditor::AddNew()
{
    // Must come before the search below, since a pending rename may free the new chord's name or
    // take it.
    CommitEdits();
    Cantabrix::TFrets frets{};
    if (mUkulele)
        frets[4] = frets[5] = kFretAbsent;
    auto record = std::make_unique<TChordDef>(CxString(CxStr::kNewChord).toStdWString(), frets, 1,
                                              Cantabrix::kSourceUser);
    const auto existing = std::find_if(mWorkingSet.begin(), mWorkingSet.end(), [&](const TRecord& r) {
        return r->Name() == record->Name() && r->KeySignature() == record->KeySignature();
    });
    // A new chord that still has its initial name and key signature is selected again rather than
    // added twice. The record just built is then discarded on return.
    if (existing != mWorkingSet.end()) {
        const QList<QListWidgetItem*> rows = mList->findItems(CxString(CxStr::kNewChord), Qt::MatchExactly);
        if (!rows.isEmpty())
            SelectRow(mList->row(rows.front()));
    } else {
        auto* item = new QListWidgetItem(CxString(CxStr::kNewChord));
        // The address has to be taken before the move below, which leaves record empty; the object
        // itself does not move.
        item->setData(Qt::UserRole, QVariant::fromValue(quintptr(record.get())));
        mWorkingSet.push_back(std::move(record));
        SortWorkingSet();
        const int row = SortedRow(CxString(CxStr::kNewChord));
        {
            // The selection is to change once, through SelectRow, and not as a side effect of
            // inserting the row.
            const QSignalBlocker block(mList);
            mList->insertItem(row, item);
        }
        SelectRow(row);
    }
    ShowRecord();
    mName->setFocus();
    mName->selectAll();
}

// Removes the row first, then the record it points to, then selects the first remaining row.
// Typing not yet taken back for the deleted record is dropped.
void CChordrcEditor::DeleteSelected()
{
    QListWidgetItem* item = mList->currentItem();
    TChordDef* record = RecordOf(item);
    if (!record)
        return;
    {
        // Taking the current row out makes the list choose another, which would run
        // OnSelectionChanged in the middle of the deletion. takeItem gives up ownership, hence the
        // delete.
        const QSignalBlocker block(mList);
        delete mList->takeItem(mList->row(item));
    }
    // Also makes SelectRow see a difference when row 0 is already current, so the boxes are filled
    // although the list sends no signal.
    mCurrent = nullptr;
    mEdited = false;
    // The grid still holds the erased record's address here. ShowRecord replaces it on both paths
    // below, before control returns to the event loop and a paint can happen.
    std::erase_if(mWorkingSet, [record](const TRecord& r) { return r.get() == record; });
    if (mList->count() > 0) {
        SelectRow(0);
        mName->setFocus();
    } else {
        mList->setCurrentRow(-1);
        ShowRecord();
    }
}

const TChordDef* CChordrcEditor::SelectUnwritable()
{
    // Goes through the rows, not the working set, so the record found is the first one as the user
    // sees the list.
    for (int row = 0; row < mList->count(); ++row) {
        const TChordDef* record = RecordOf(mList->item(row));
        if (record && !Cantabrix::IsChordrcRepresentable(*record)) {
            SelectRow(row);
            ShowRecord();
            mName->setFocus();
            mName->selectAll();
            return record;
        }
    }
    return nullptr;
}

std::vector<TChordDef> CChordrcEditor::WorkingSet() const
{
    std::vector<TChordDef> set;
    set.reserve(mWorkingSet.size());
    for (const TRecord& record : mWorkingSet)
        set.push_back(*record);
    return set;
}

bool CChordrcEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the box handles the event itself, and before a click that moved the focus
    // selects another row, so the typed values go to the record being left. The event is then
    // passed on, as the box needs it too.
    if (event->type() == QEvent::FocusOut)
        TakeBack();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

CChordrcEditorDialog::CChordrcEditorDialog(Cantabrix::ChordMap& chords, bool ukulele, QWidget* parent,
                                           TShellPrompts* prompts)
    : QDialog(parent), mChords(chords), mPrompts(prompts)
{
    // Prompts passed in are only borrowed and must outlive the dialog; the fallback is owned by
    // mOwnPrompts, and mPrompts merely points to it.
    if (!mPrompts) {
        mOwnPrompts = std::make_unique<TQtShellPrompts>(this);
        mPrompts = mOwnPrompts.get();
    }
    setWindowTitle(CxString(CxStr::kCustomChords));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    mPage = new CChordrcEditor(chords, ukulele, tabs);
    tabs->addTab(mPage, CxString(CxStr::kCustomChords));
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 380);
}

// The cast picks the ChordMap constructor; without it this constructor would be the better match
// and would delegate to itself.
CChordrcEditorDialog::CChordrcEditorDialog(Cantabrix::TCXChords& chords, bool ukulele, QWidget* parent,
                                           TShellPrompts* prompts)
    : CChordrcEditorDialog(static_cast<Cantabrix::ChordMap&>(chords), ukulele, parent, prompts)
{
    mTable = &chords;
}

CChordrcEditorDialog::~CChordrcEditorDialog() = default;

void CChordrcEditorDialog::accept()
{
    // Has to precede the check, because the text still in a box may be what makes a record
    // writable or unwritable.
    mPage->CommitEdits();
    // chordrc would drop such a record on writing (or could not read it
    // back): the user changes it here instead of losing it later.
    if (const TChordDef* unwritable = mPage->SelectUnwritable()) {
        mPrompts->Message(QObject::tr("The chord \u201C%1\u201D cannot be saved as it is: a chord name and a key "
                                      "signature are one word each, without \u201C}\u201D.\n\n"
                                      "Please change it, or delete the chord.")
                              .arg(Text(unwritable->Name())),
                          TPromptIcon::Warning);
        // Returning without QDialog::accept keeps the dialog open, with the table still unchanged.
        return;
    }
    const std::vector<TChordDef> set = mPage->WorkingSet();
    if (mPage->Ukulele())
        mChords.ReplaceUserDefinitionsFourString(set);
    else
        mChords.ReplaceUserDefinitions(set);
    // Written now, so that chords made here survive a program that does not
    // end normally.
    if (Cantabrix::TCXChords* table = mTable) {
        // A failed write does not undo the replacement or keep the dialog open: the user is told,
        // and the dialog still ends as accepted.
        if (!table->WriteChordrc()) {
            mPrompts->Message(QObject::tr("Cantabrix could not save the custom chords to %1.\n\n"
                                          "They are kept for this session; Cantabrix tries again when it ends.")
                                  .arg(QString::fromStdWString(table->ChordrcFile().Text())),
                              TPromptIcon::Warning);
        }
    }
    QDialog::accept();
}

// Passing the TCXChords instance selects the constructor that sets mTable, which is what makes OK
// write the file.
bool RunChordrcEditor(bool ukulele, QWidget* parent)
{
    CChordrcEditorDialog dialog(Cantabrix::TCXChords::Instance(), ukulele, parent);
    return dialog.exec() == QDialog::Accepted;
}
