// Placeholders until the full-screen window is built.
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

void ShowFullScreen(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("Full screen is not available yet."), TPromptIcon::Information);
}

void ShowInstantFullScreen(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("Full screen is not available yet."), TPromptIcon::Information);
}
