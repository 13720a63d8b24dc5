#pragma once

// A window's commands as one collection of actions keyed by command number
// (CX02Ids.h). Each action carries CommandObjectName(command) as its object
// name and its shortcuts, set once here: a menu shows an action's shortcut
// beside its text by itself. Whoever owns the behaviour connects the action
// to its own slot:
//
//     connect(actions.Add(CxCmd::kPrint, tr("&Print..."), {QKeySequence(Qt::CTRL | Qt::Key_P)}),
//             &QAction::triggered, output, &COutputCommands::Print);

#include <QKeySequence>
#include <QList>
#include <QString>

#include <map>

class QAction;
class QObject;

class TCommandActions
{
public:
    // The actions are children of the window, which owns them.
    explicit TCommandActions(QObject* window) : mWindow(window) {}

    // A new action for the command; the first shortcut is the one the menus
    // show, the others work as well.
    QAction* Add(int command, const QString& text, const QList<QKeySequence>& shortcuts = {},
                 bool checkable = false);
    QAction* Add(int command, const QString& text, bool checkable)
    {
        return Add(command, text, {}, checkable);
    }
    // nullptr for a command the window does not have.
    QAction* Action(int command) const;
    const std::map<int, QAction*>& All() const { return mActions; }

private:
    QObject* mWindow;
    std::map<int, QAction*> mActions;
};
