// Every field and button of the main window has a name a screen reader can
// announce (its text, its buddy label or an accessible name).
#include "ShellTestSupport.h"

#include "ui/TransposeDialog.h"

#include <QAccessible>
#include <QWidget>

using namespace cxtest;

namespace {

bool NeedsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// Paths of the controls without a name, below an interface.
void CollectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed, int depth = 0)
{
    if (!node || depth > 12 || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString here = path + "/" + QString::number(int(node->role()), 16) + ":" + name;
    if (NeedsName(node->role()) && name.isEmpty())
        unnamed << here + (node->object() ? " (" + node->object()->objectName() + ")" : QString());
    // Rows and cells of the lists are data, not controls.
    if (node->role() == QAccessible::Table || node->role() == QAccessible::Tree ||
        node->role() == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), here, unnamed, depth + 1);
}

class Accessibility : public TWindowFixture
{
};

TEST_F(Accessibility, MainWindowHasNoUnnamedControl)
{
    AddSong("a.txt", "Alpha", "C");
    Open();
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(dlg.get()), {}, unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
}

TEST(AccessibilityDialogs, TransposeDialogHasNoUnnamedControl)
{
    TFakeShellPrompts prompts;
    CCX02TransposeDlg dialog(prompts);
    dialog.show();
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&dialog), {}, unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
}

} // namespace
