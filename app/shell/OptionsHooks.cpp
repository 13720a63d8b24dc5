// Placeholders until the chords editor, the help pages and the update check
// are built. The options sheet's hook is in OptionsSheetHook.cpp.
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

void ShowCustomChords(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("The custom chords editor is not available yet."),
                          TPromptIcon::Information);
}

void ShowFormattingCodesHelp(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("The formatting codes help is not available yet."),
                          TPromptIcon::Information);
}

void ShowReleaseNotes(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("The release notes are not available yet."), TPromptIcon::Information);
}

void ShowHelpTopic(CCX02Dlg& dlg, THelpTopic)
{
    dlg.Prompts().Message(
        QObject::tr("Cantabrix lists the song files of your songs folder on the left. Select songs and "
                    "choose \"Add >\" to put them into the songbook on the right, give each its own "
                    "transposition with a right click, and choose \"Print...\" to print or save the "
                    "songbook.\n\nThe full help pages are not available yet."),
        TPromptIcon::Information);
}

void StartUpdateCheck(CCX02Dlg&) {}
