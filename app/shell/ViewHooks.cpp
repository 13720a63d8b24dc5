// Placeholders until the preview and the page and font dialogs are built.
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

#include <QFrame>

void ShowPrintPreview(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("The print preview is not available yet."), TPromptIcon::Information);
}

void ShowPageSetup(CCX02Dlg& dlg)
{
    dlg.Prompts().Message(QObject::tr("Page setup is not available yet."), TPromptIcon::Information);
}

bool ShowFontsDialog(CCX02Dlg& dlg, bool)
{
    dlg.Prompts().Message(QObject::tr("The fonts dialog is not available yet."), TPromptIcon::Information);
    return false;
}

QWidget* CreateMiniPreview(CCX02Dlg&, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setAccessibleName(QObject::tr("Song preview"));
    return frame;
}

void ShowSongInMiniPreview(QWidget*, const TSongFile*) {}

void RefreshMiniPreview(QWidget* preview)
{
    if (preview)
        preview->update();
}

void ScrollMiniPreview(QWidget*, int) {}
