// Placeholder until the output jobs are built: says so instead of printing.
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

void OutputSongbook(CCX02Dlg& dlg, bool contentsOnly)
{
    if (dlg.PrintListCount() == 0)
        return;
    dlg.Prompts().Message(contentsOnly ? QObject::tr("Printing the table of contents is not available yet.")
                                       : QObject::tr("Printing and saving songbooks is not available yet."),
                          TPromptIcon::Information);
    if (dlg.StartupOptions().flags & TStartupOptions::kExitAfterOutput)
        dlg.close();
}
