// The Data Values page and the key and value editor.

#include "OptionsTestSupport.h"

#include "options/DataValueEditor.h"
#include "options/OptionsDataValuesPage.h"

#include <QTreeWidget>

namespace {

// Exercises the Data Values page through its controls, addressed by numeric id, and then the key
// and value editor on its own. Page tests put values into prefs before Open, queue the editor's
// answers in prompts, and compare the list's columns with what prefs holds. Changes made on the
// page reach prefs at once; pressing OK and reading the prefs back shows what was stored.
QStringList Rows(QTreeWidget* list, int column)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(column);
    return rows;
}

// Selects by a real mouse click at the centre of the row, so the page reacts as it would to a
// user. The rectangle is in viewport coordinates, which is why the click goes to the viewport and
// not to the list; the row has to be in view.
void Select(QTreeWidget* list, int row)
{
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

TEST_F(TOptionsTest, DataValuesListHidesReservedKeysInAnyCaseNewestFirst)
{
    // Spelled in capitals to show that the reserved key is recognised whatever its case.
    prefs.SetDataValue(L"KEYXPOCX02", L"looks reserved");
    prefs.SetDataValue(L"band", L"The Quills");
    prefs.SetDataValue(L"venue", L"Harbour Hall");
    Open(P::kPageDataValues);
    auto* list = Control<QTreeWidget>(P::kPageDataValues, 1147);
    EXPECT_EQ(list->headerItem()->text(0), "Key");
    EXPECT_EQ(list->headerItem()->text(1), "Value");
    EXPECT_EQ(list->headerItem()->text(2), "Usage");
    // The expected rows fit descending key order: venue, example, band. The example entry is not
    // set by this test, yet it stands between the two that are.
    EXPECT_EQ(Rows(list, 0), (QStringList{"venue", "example", "band"}));
    EXPECT_EQ(Rows(list, 1), (QStringList{"Harbour Hall", "An example value", "The Quills"}));
    EXPECT_EQ(Rows(list, 2), (QStringList{"%'venue'", "%'example'", "%'band'"}));
    // With no row selected there is nothing to edit (1151) or delete (1150), so both buttons start
    // disabled.
    EXPECT_FALSE(Control<QWidget>(P::kPageDataValues, 1151)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(P::kPageDataValues, 1150)->isEnabled());
    ASSERT_TRUE(PressOk());
    // Hidden on the page, yet a data value all the same.
    EXPECT_EQ(Reloaded().GetDataValue(L"KEYXPOCX02"), L"looks reserved");
}

TEST_F(TOptionsTest, DataValuesAddEditAndDelete)
{
    prefs.SetDataValue(L"Band", L"old");
    Open(P::kPageDataValues);
    auto* list = Control<QTreeWidget>(P::kPageDataValues, 1147);

    // The answer has to be queued before the click, because the editor is asked for while the
    // click is being handled.
    prompts.keyValueAnswers.push_back(std::pair<std::wstring, std::wstring>(L"venue", L"Harbour Hall"));
    Click(P::kPageDataValues, 1149);
    ASSERT_EQ(prompts.keyValueAsked.size(), 1u);
    EXPECT_TRUE(prompts.keyValueAsked[0].keyEditable);
    EXPECT_EQ(prompts.keyValueAsked[0].key, L"");
    EXPECT_EQ(Rows(list, 0), (QStringList{"venue", "example", "Band"}));
    // Read before OK is pressed: the new value is already in prefs.
    EXPECT_EQ(prefs.GetDataValue(L"venue"), L"Harbour Hall");

    // Adding a key that is listed already changes its row.
    prompts.keyValueAnswers.push_back(std::pair<std::wstring, std::wstring>(L"venue", L"The Docks"));
    Click(P::kPageDataValues, 1149);
    EXPECT_EQ(Rows(list, 1), (QStringList{"The Docks", "An example value", "old"}));

    Select(list, 2);
    EXPECT_TRUE(Control<QWidget>(P::kPageDataValues, 1151)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(P::kPageDataValues, 1150)->isEnabled());
    prompts.keyValueAnswers.push_back(std::pair<std::wstring, std::wstring>(L"Band", L"The Quills"));
    Click(P::kPageDataValues, 1151);
    // Two additions and this edit make three requests, so the edit's request is at index 2.
    ASSERT_EQ(prompts.keyValueAsked.size(), 3u);
    // Editing fixes the key and offers the current value; only adding lets the key be typed.
    EXPECT_FALSE(prompts.keyValueAsked[2].keyEditable);
    EXPECT_EQ(prompts.keyValueAsked[2].key, L"Band");
    EXPECT_EQ(prompts.keyValueAsked[2].value, L"old");
    EXPECT_EQ(list->topLevelItem(2)->text(1), "The Quills");
    EXPECT_EQ(prefs.GetDataValue(L"Band"), L"The Quills");

    // A cancelled editor changes nothing.
    Click(P::kPageDataValues, 1151);
    // No answer was queued for this click, which stands for cancelling.
    EXPECT_EQ(prefs.GetDataValue(L"Band"), L"The Quills");

    // Delete erases the first entry whose key matches without regard to case.
    prefs.SetDataValue(L"band", L"lower case twin");
    // Row 2 still shows Band: the twin went straight into prefs, not through the page.
    Select(list, 2);
    Click(P::kPageDataValues, 1150);
    // The twin stays in prefs but gets no row when Band is deleted.
    EXPECT_EQ(Rows(list, 0), (QStringList{"venue", "example"}));
    EXPECT_EQ(prefs.dataValues.count(L"Band"), 0u);
    EXPECT_EQ(prefs.GetDataValue(L"band"), L"lower case twin");
    EXPECT_FALSE(Control<QWidget>(P::kPageDataValues, 1151)->isEnabled());

    ASSERT_TRUE(PressOk());
    const TCXPrefValues stored = Reloaded();
    EXPECT_EQ(stored.GetDataValue(L"venue"), L"The Docks");
    // The deletion has to survive saving too, not just vanish from the list.
    EXPECT_EQ(stored.dataValues.count(L"Band"), 0u);
}

TEST(KeyValueEditor, KeysNeverHoldWhiteSpace)
{
    CKeyValueEditor editor;
    editor.SetKey(L"my key");
    auto* key = editor.findChild<QLineEdit*>("1191");
    auto* value = editor.findChild<QLineEdit*>("1152");
    ASSERT_TRUE(key && value);
    // Text set by code is stripped as well as typed text: "my key" becomes "mykey".
    EXPECT_EQ(key->text(), "mykey");
    key->clear();
    QTest::keyClicks(key, " lead\tsinger ");
    QTest::keyClicks(value, " Ann  Lee ");
    EXPECT_EQ(editor.Key(), L"leadsinger");
    // Only keys lose their white space; a value keeps leading, trailing and doubled spaces.
    EXPECT_EQ(editor.Value(), L" Ann  Lee ");
    EXPECT_TRUE(key->isEnabled());
    editor.SetKeyEditable(false);
    EXPECT_FALSE(key->isEnabled());
}

} // namespace
