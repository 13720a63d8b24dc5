// The custom chords editor driven through its controls: the list, Add New
// and Delete, the boxes read back when they lose the focus, OK and Cancel,
// and a definition made here read again from chordrc as after a restart.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeShellPrompts.h"
#include "chordeditor/ChordrcEditor.h"
#include "chords/CXChords.h"

using Cantabrix::ChordMap;
using Cantabrix::TChordDef;
using Cantabrix::TCXChords;

namespace {

// Each test writes a chordrc if it needs one, builds a chord table from it, opens the dialog on
// that table and works the dialog through its controls. The results are read in three places: the
// boxes, the table after OK or Cancel, and the file itself. The order matters, since WriteChordrc
// has to run before the table is constructed for its lines to be in the list.
class ChordrcEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together give each test its own folder, so tests
        // running side by side do not overwrite each other's chordrc.
        folder = std::filesystem::temp_directory_path() /
                 ("cx-chordrc-editor-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        dialog.reset();
        // With an error code remove_all does not throw on a file system error, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TPath Chordrc() const { return TPath((folder / "chordrc").wstring()); }

    void WriteChordrc(const std::string& text) const
    {
        std::ofstream(folder / "chordrc", std::ios::binary) << text;
    }

    // Opening a second time replaces the earlier dialog. The wait is needed because a widget has
    // the keyboard focus only in an active window, and both Type and the hasFocus checks depend on
    // that.
    template <class Table> CChordrcEditorDialog& Open(Table& chords, bool ukulele)
    {
        dialog = std::make_unique<CChordrcEditorDialog>(chords, ukulele, nullptr, &prompts);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // Controls are found by their number, which is their object name. A wrong number is reported
    // with the id, but the null pointer is still returned: ASSERT cannot be used in a function
    // that returns a value.
    template <class T> T* Child(const char* id) const
    {
        T* widget = dialog->findChild<T*>(QLatin1String(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QListWidget* List() const { return Child<QListWidget>("1142"); }
    QLineEdit* Edit(const char* id) const { return Child<QLineEdit>(id); }

    // Types into a box the way a user does, then leaves it with Tab.
    void Type(const char* id, const QString& text)
    {
        QLineEdit* edit = Edit(id);
        edit->setFocus();
        edit->selectAll();
        // Deletes the selected text explicitly, so that typing an empty string really empties the
        // box; keyClicks with no characters would leave the old text standing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < List()->count(); ++i)
            rows << List()->item(i)->text();
        return rows;
    }

    // Returns an empty string when the file does not exist, so a missing chordrc shows up as a
    // failed comparison.
    std::string ChordrcText() const
    {
        std::ifstream in(folder / "chordrc");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    // Declared before the dialog, which is given a pointer to it: members are destroyed in reverse
    // order, so the prompts outlive the dialog.
    TFakeShellPrompts prompts;
    std::unique_ptr<CChordrcEditorDialog> dialog;
};

} // namespace

TEST_F(ChordrcEditorTest, ListsOnlyTheUserDefinitionsOfTheInstrumentSorted)
{
    // The lines are deliberately out of order and of mixed case. By character code "am7" would
    // come after "Cadd9" and "Dsus2"; the list must put it first. The definition with "u u" for
    // its last two strings belongs to the ukulele and must be missing from the guitar list.
    WriteChordrc("# header\n"
                 "{define: Dsus2 base-fret 1 frets x x 0 2 3 0}\n"
                 "{define: Cadd9 base-fret 1 frets x 3 2 0 3 0 fingers 0 2 1 0 3 0}\n"
                 "{define: C7uke base-fret 1 frets 0 0 0 1 u u}\n"
                 "{define: am7 base-fret 5 frets x 1 3 1 2 1}\n");
    TCXChords chords(Chordrc());
    Open(chords, false);
    // The list reads as the user sorts: case does not decide.
    EXPECT_EQ(Rows(), (QStringList{"am7", "Cadd9", "Dsus2"}));
    // The first row is shown at once.
    EXPECT_EQ(List()->currentRow(), 0);
    // Box 1177 holds the name, 1174 the base fret, 1144 the fret of the first string and 1176 the
    // whole definition. An "x" in the file is shown as "-".
    EXPECT_EQ(Edit("1177")->text(), "am7");
    EXPECT_EQ(Edit("1174")->text(), "5");
    EXPECT_EQ(Edit("1144")->text(), "-");
    EXPECT_EQ(Edit("1176")->text(), "{define: am7 base-fret 5 frets x 1 3 1 2 1}");

    // Row 1 is Cadd9 with fingers 0 2 1 0 3 0. Boxes 1167 to 1172 hold the fingers in string
    // order, so the first shows "-" for 0 and the second shows 2.
    List()->setCurrentRow(1);
    EXPECT_EQ(Edit("1167")->text(), "-");
    EXPECT_EQ(Edit("1168")->text(), "2");
    EXPECT_TRUE(Edit("1165")->isVisible());
    dialog->reject();

    Open(chords, true);
    EXPECT_EQ(Rows(), (QStringList{"C7uke"}));
    // Strings 5 and 6 do not exist on a ukulele.
    for (const char* id : {"1164", "1165", "1171", "1172"})
        EXPECT_FALSE(Edit(id)->isVisible()) << id;
    EXPECT_TRUE(Edit("1163")->isVisible());
}

TEST_F(ChordrcEditorTest, BoxesAreReadBackByTheirRulesWhenTheyLoseTheFocus)
{
    // Base fret 3 and ones everywhere else differ from most of the results expected below, so a
    // box that is not read back is noticed.
    WriteChordrc("{define: Q base-fret 3 frets 1 1 1 1 1 1 fingers 1 1 1 1 1 1}\n");
    TCXChords chords(Chordrc());
    Open(chords, false);

    struct Case
    {
        const char* box;
        QString typed;
        QString shown;
    };
    // Fret boxes keep one digit, so "12" becomes 1 and "9fret" becomes 9, while x in either case
    // or "-" means not played. Finger boxes show "-" for 0, for x and for 7. The base fret wraps
    // at 256 and a zero result becomes 1: 256 gives 0 and so 1, 257 gives 1, and 300 gives 300 -
    // 256 = 44. The rows run in order on one record, so the last value typed into each box is what
    // remains.
    const Case cases[] = {
        {"1144", "x", "-"},     {"1161", "X", "-"},   {"1162", "12", "1"},   {"1163", "0", "0"},
        {"1164", "9fret", "9"}, {"1165", "-", "-"},   {"1167", "x", "-"},    {"1168", "4", "4"},
        {"1169", "7", "-"},     {"1170", "0", "-"},   {"1171", "55", "5"},   {"1174", "0", "1"},
        {"1174", "256", "1"},   {"1174", "257", "1"}, {"1174", "300", "44"}, {"1174", "x", "1"},
        {"1174", "12", "12"},
    };
    for (const Case& c : cases) {
        Type(c.box, c.typed);
        EXPECT_EQ(Edit(c.box)->text(), c.shown) << c.box << " typed " << c.typed.toStdString();
    }
    // The sum of the cases above: "-" is written as x among the frets and as 0 among the fingers.
    // Box 1172 was never typed into, so the sixth finger is still the 1 from the file.
    EXPECT_EQ(Edit("1176")->text(), "{define: Q base-fret 12 frets x x 1 0 9 x fingers 0 4 0 0 5 1}");

    // A renamed chord keeps its row until the editor is opened again, and the
    // definition text follows the new name at once.
    Type("1177", "Qmaj7");
    Type("1175", "G");
    EXPECT_EQ(Rows(), (QStringList{"Qmaj7"}));
    EXPECT_EQ(Edit("1176")->text(),
              "{define: Qmaj7 base-fret 12 frets x x 1 0 9 x fingers 0 4 0 0 5 1 key G}");
    dialog->accept();
    // Only after OK does the test look in the table. The chord must be found under its new name
    // and key, and the old name must be gone, so a rename replaces the record and does not add a
    // second one.
    const TChordDef* stored = chords.Find(L"Qmaj7", L"G");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->BaseFret(), 12);
    EXPECT_EQ(chords.Find(L"Q"), nullptr);
}

TEST_F(ChordrcEditorTest, TouchingNothingChangesNothing)
{
    // Base fret 0 and finger 7 are outside what the boxes can take back;
    // tabbing through them must not rewrite the record.
    WriteChordrc("{define: Odd base-fret 0 frets 0 2 2 1 0 0 fingers 0 7 3 1 0 0}\n");
    TCXChords chords(Chordrc());
    // A copy, not a reference into the table, so that the comparison after OK is with the values
    // as they were loaded.
    const TChordDef before = *chords.Find(L"Odd");
    Open(chords, false);
    // The list includes 1168, which holds finger 7, and 1174, which holds base fret 0. If leaving
    // a box read it back without an edit, these would turn into 0 and 1.
    for (const char* id : {"1177", "1144", "1167", "1168", "1174", "1175"}) {
        Edit(id)->setFocus();
        QTest::keyClick(Edit(id), Qt::Key_Tab);
    }
    dialog->accept();
    EXPECT_EQ(*chords.Find(L"Odd"), before);
}

TEST_F(ChordrcEditorTest, AddNewTwiceSelectsTheExistingNewChord)
{
    // The two names lie on either side of "New chord" in the sort order, so its row must be 1, in
    // the middle, and not simply the last.
    WriteChordrc("{define: Am7 base-fret 5 frets x 1 3 1 2 1}\n{define: Zz base-fret 1 frets 0 0 0 0 0 0}\n");
    TCXChords chords(Chordrc());
    Open(chords, false);
    auto* addNew = Child<QPushButton>("1002");
    QTest::mouseClick(addNew, Qt::LeftButton);
    EXPECT_EQ(Rows(), (QStringList{"Am7", "New chord", "Zz"}));
    EXPECT_EQ(List()->currentItem()->text(), "New chord");
    EXPECT_EQ(Edit("1176")->text(), "{define: New chord base-fret 1 frets 0 0 0 0 0 0}");
    EXPECT_TRUE(Edit("1177")->hasFocus());

    // Moves away from the new chord first, so that the second click has to find it again and
    // select it, not just leave the selection where it was.
    List()->setCurrentRow(0);
    QTest::mouseClick(addNew, Qt::LeftButton);
    EXPECT_EQ(Rows(), (QStringList{"Am7", "New chord", "Zz"}));
    EXPECT_EQ(List()->currentRow(), 1);

    // Delete selects the first row that remains.
    QTest::mouseClick(Child<QPushButton>("1003"), Qt::LeftButton);
    EXPECT_EQ(Rows(), (QStringList{"Am7", "Zz"}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Edit("1177")->text(), "Am7");
    // Two more clicks remove Am7 and Zz. With the list empty the boxes are cleared and Delete is
    // disabled, so there is no current row left for it to act on.
    QTest::mouseClick(Child<QPushButton>("1003"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("1003"), Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Edit("1177")->text(), "");
    EXPECT_FALSE(Child<QPushButton>("1003")->isEnabled());
    dialog->accept();
    EXPECT_TRUE(chords.UserDefinitions().empty());
    // The built-in row that a user definition had replaced comes back.
    EXPECT_NE(chords.Find(L"Am7"), nullptr);
    EXPECT_EQ(chords.Find(L"Am7")->Source(), Cantabrix::kSourceBuiltin);
}

TEST_F(ChordrcEditorTest, UkuleleRecordsKeepStringsFiveAndSixAbsent)
{
    // No chordrc was written here, so the table starts without user definitions and everything
    // found later comes from the dialog.
    TCXChords chords(Chordrc());
    Open(chords, true);
    QTest::mouseClick(Child<QPushButton>("1002"), Qt::LeftButton);
    Type("1177", "Cuke");
    Type("1163", "3");
    Type("1170", "3");
    // The frets of strings 5 and 6 are written as u, but the finger list still has six numbers,
    // with 0 for the strings that do not exist. Boxes 1163 and 1170 are the fourth string's fret
    // and finger.
    EXPECT_EQ(Edit("1176")->text(), "{define: Cuke base-fret 1 frets 0 0 0 3 u u fingers 0 0 0 3 0 0}");
    dialog->accept();
    // Ukulele chords are looked up with FindFourString. The guitar lookup must not find the same
    // name, which shows that the two sets are kept apart.
    ASSERT_NE(chords.FindFourString(L"Cuke"), nullptr);
    EXPECT_EQ(chords.Find(L"Cuke"), nullptr);
    // The guitar set was not touched.
    EXPECT_TRUE(chords.UserDefinitions().empty());
}

TEST_F(ChordrcEditorTest, CancelLeavesTheTableAlone)
{
    WriteChordrc("{define: G base-fret 1 frets 3 2 0 0 0 3}\n");
    TCXChords chords(Chordrc());
    const std::vector<TChordDef> before = chords.UserDefinitions();
    Open(chords, false);
    // Changes an existing chord and also adds a new one, so that both kinds of edit have to be
    // dropped when Escape closes the dialog.
    Type("1144", "x");
    QTest::mouseClick(Child<QPushButton>("1002"), Qt::LeftButton);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(chords.UserDefinitions(), before);
}

TEST_F(ChordrcEditorTest, OkWritesChordrcAtOnceSoAnAbruptEndKeepsTheChords)
{
    {
        // The table lives only inside this block. The file is read after it is gone, and a fresh
        // table is then built from that file, as at the next start.
        TCXChords chords(Chordrc());
        Open(chords, false);
        QTest::mouseClick(Child<QPushButton>("1002"), Qt::LeftButton);
        Type("1177", "Cadd9");
        const char* frets[] = {"1144", "1161", "1162", "1163", "1164", "1165"};
        const char* typed[] = {"x", "3", "2", "0", "3", "0"};
        for (int s = 0; s < 6; ++s)
            Type(frets[s], typed[s]);
        Type("1168", "2");
        Type("1169", "1");
        Type("1171", "3");
        // OK with the last box still focused and edited.
        Edit("1175")->setFocus();
        QTest::keyClicks(Edit("1175"), "C");
        // Return is pressed while the key box still has the focus, so OK has to read that box
        // itself. Without that the definition would be stored without "key C".
        QTest::keyClick(Edit("1175"), Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The table is never written at exit here: the file is OK's doing.
    }
    const std::string text = ChordrcText();
    EXPECT_NE(text.find("{define: Cadd9 base-fret 1 frets x 3 2 0 3 0 fingers 0 2 1 0 3 0 key C}\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(prompts.asked.empty());

    const TCXChords restarted(Chordrc());
    const TChordDef* def = restarted.Find(L"Cadd9", L"C");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Source(), Cantabrix::kSourceUser);
    // A string that is not played is stored as fret 15, where the file has x.
    EXPECT_EQ(def->Frets(), (Cantabrix::TFrets{15, 3, 2, 0, 3, 0}));
    // The fingers are packed four bits to a string with the first string lowest: 0 2 1 0 3 0 gives
    // 2 << 4, 1 << 8 and 3 << 16, together 0x030120.
    EXPECT_EQ(def->Fingers(), 0x030120u);
}

// The words of a definition are separated by spaces, so a name or key containing one could not be
// read back. The test tries a bad name, then a bad key, then valid values, and counts the warnings
// at each step.
TEST_F(ChordrcEditorTest, OkRefusesANameChordrcCannotHoldAndKeepsTheSheetOpen)
{
    WriteChordrc("{define: G base-fret 1 frets 3 2 0 0 0 3}\n");
    TCXChords chords(Chordrc());
    const std::vector<TChordDef> before = chords.UserDefinitions();
    Open(chords, false);
    // "New chord" itself has a space; so has a key signature typed as two words.
    QTest::mouseClick(Child<QPushButton>("1002"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("New chord")) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[0].icon, TPromptIcon::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Edit("1177")->text(), "New chord");
    // After a refusal the offending box has the focus, the sheet stays open, and neither the table
    // nor the file has changed, so the user can correct the name and press OK again.
    EXPECT_TRUE(Edit("1177")->hasFocus());
    EXPECT_EQ(chords.UserDefinitions(), before);
    EXPECT_EQ(ChordrcText(), "{define: G base-fret 1 frets 3 2 0 0 0 3}\n");

    Type("1177", "Gsus4");
    Type("1175", "F minor");
    QTest::keyClick(Edit("1177"), Qt::Key_Return);
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(dialog->isVisible());

    // An empty key is allowed. The warning count stays at 2, and the line written has no key part;
    // with all fingers 0 it has no fingers part either.
    Type("1175", "");
    QTest::keyClick(Edit("1177"), Qt::Key_Return);
    EXPECT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_NE(ChordrcText().find("{define: Gsus4 base-fret 1 frets 0 0 0 0 0 0}\n"), std::string::npos)
        << ChordrcText();
}
