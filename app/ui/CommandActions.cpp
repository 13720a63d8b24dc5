/*
 * Creates the window's actions and finds them again by command number through one map.
 */
#include "ui/CommandActions.h"

#include "ui/CX02Ids.h"

#include <QAction>

QAction* TCommandActions::Add(int command, const QString& text, const QList<QKeySequence>& shortcuts,
                              bool checkable)
{
    auto* action = new QAction(text, mWindow);
    action->setObjectName(CommandObjectName(command));
    // Lets a slot that is given only the action read back its command number.
    action->setData(command);
    action->setCheckable(checkable);
    action->setShortcuts(shortcuts);
    // The window's keys work wherever the focus is in it, menus closed.
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding a number again makes Action() return the newer action; the earlier one remains a
    // child of the window.
    mActions[command] = action;
    return action;
}

QAction* TCommandActions::Action(int command) const
{
    const auto found = mActions.find(command);
    return found == mActions.end() ? nullptr : found->second;
}
