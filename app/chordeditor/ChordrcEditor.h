#pragma once

// The custom chords editor: the user's own guitar (or ukulele) fingerings,
// edited in a working copy and handed back to the chord table on OK, which
// also writes them to chordrc at once (and again when the program ends).

#include <QDialog>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "chords/ChordDef.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TShellPrompts;

namespace Cantabrix {
class ChordMap;
class TCXChords;
}

// How the editor reads its boxes back. Only the first character of a fret or
// finger box counts, so "12" reads as fret 1.
namespace ChordrcBoxes {
// Fret box: "-", "x" or "X" is a string not played, a digit its fret.
// Anything else (also an empty box) keeps the fret it had.
std::uint8_t FretFromText(const QString& text, std::uint8_t previous);
// Finger box: a digit 0 to 5 is that finger; anything else is no finger.
std::uint8_t FingerFromText(const QString& text);
// Base fret box: "-", "x" or "X" is 1; otherwise the unsigned number typed,
// whose low 8 bits are kept, 0 meaning 1.
std::uint8_t BaseFretFromText(const QString& text);
QString FretText(std::uint8_t fret);
QString FingerText(std::uint8_t finger);
QString BaseFretText(std::uint8_t baseFret);
} // namespace ChordrcBoxes

// The chord grid of the record being edited, drawn the way the printer draws
// grids, with the printer's grid font at 9 points.
class CCX02GridDisplay : public QWidget
{
public:
    explicit CCX02GridDisplay(QWidget* parent = nullptr);
    void SetDefinition(const Cantabrix::TChordDef* definition);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Cantabrix::TChordDef* mDefinition = nullptr;
};

// The "Custom Chords" page: the list of the working set and the boxes of the
// selected record.
class CChordrcEditor : public QWidget
{
public:
    // Copies the user definitions of the chosen instrument out of the table.
    CChordrcEditor(const Cantabrix::ChordMap& chords, bool ukulele, QWidget* parent = nullptr);
    ~CChordrcEditor() override;

    bool Ukulele() const { return mUkulele; }
    // The edited records, ordered by name and key signature.
    std::vector<Cantabrix::TChordDef> WorkingSet() const;
    // Takes back boxes edited since the record was last shown (the dialog
    // calls this before it closes with OK, for a box that still has focus).
    void CommitEdits();

    void AddNew();
    void DeleteSelected();
    // The first record chordrc could not hold as it is (a name or key
    // signature with white space or "}", say), selected and its name box
    // focused; nullptr when every record can be written.
    const Cantabrix::TChordDef* SelectUnwritable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TRecord = std::unique_ptr<Cantabrix::TChordDef>;

    void BuildControls();
    void FillList();
    int SortedRow(const QString& name) const;
    void SelectRow(int row);
    void OnSelectionChanged();
    void ShowRecord();
    void TakeBack();
    void SortWorkingSet();
    Cantabrix::TChordDef* RecordOf(const QListWidgetItem* item) const;

    bool mUkulele = false;
    std::vector<TRecord> mWorkingSet;
    Cantabrix::TChordDef* mCurrent = nullptr;
    bool mEdited = false;
    bool mShowing = false;

    QListWidget* mList = nullptr;
    QPushButton* mAddNew = nullptr;
    QPushButton* mDelete = nullptr;
    QLineEdit* mName = nullptr;
    std::array<QLineEdit*, Cantabrix::kStringCount> mFrets{};
    std::array<QLineEdit*, Cantabrix::kStringCount> mFingers{};
    std::array<QLabel*, 2> mStringLabels{};
    QLineEdit* mBaseFret = nullptr;
    QLineEdit* mKeySignature = nullptr;
    QLineEdit* mDefinition = nullptr;
    CCX02GridDisplay* mGrid = nullptr;
};

// The sheet that shows the page alone, titled "Custom Chords", with OK and
// Cancel. OK replaces the user definitions of the instrument in the table
// and, when the table is a TCXChords, writes its chordrc at once; a
// record chordrc cannot hold is refused with a message and the sheet stays
// open. Cancel leaves the table alone. Messages go through the prompts given
// (message boxes owned by the sheet when none is).
class CChordrcEditorDialog : public QDialog
{
public:
    CChordrcEditorDialog(Cantabrix::ChordMap& chords, bool ukulele, QWidget* parent = nullptr,
                         TShellPrompts* prompts = nullptr);
    CChordrcEditorDialog(Cantabrix::TCXChords& chords, bool ukulele, QWidget* parent = nullptr,
                         TShellPrompts* prompts = nullptr);
    ~CChordrcEditorDialog() override;
    CChordrcEditor* Page() const { return mPage; }
    void accept() override;

private:
    Cantabrix::ChordMap& mChords;
    Cantabrix::TCXChords* mTable = nullptr; // the same table, when it has a chordrc
    CChordrcEditor* mPage = nullptr;
    std::unique_ptr<TShellPrompts> mOwnPrompts;
    TShellPrompts* mPrompts = nullptr;
};

// "Custom Chords..." from the menu and the Chords / Grids options page: edits
// the process's chord table. True when the user pressed OK.
bool RunChordrcEditor(bool ukulele, QWidget* parent);
