// The main window's view commands: print preview, page set-up, the fonts
// dialogs and the mini preview.
#include "output/FontsDialog.h"
#include "output/MiniPreview.h"
#include "output/PageSetup.h"
#include "output/PrintPreview.h"
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"
#include "ui/CX02Ids.h"

#include <QAction>
#include <QPointer>

void ShowPrintPreview(CCX02Dlg& dlg)
{
    QPointer<CCX02Dlg> window(&dlg);
    CPrintPreview::TSource source;
    source.songs = [window] { return window ? window->AvailablePrintListSongs() : std::vector<TSongFile>(); };
    // The preview's Print button is the window's own print command, so the
    // job is a normal one (print dialog, worker thread, exit option).
    source.print = [window] {
        if (!window)
            return;
        if (QAction* print = window->Action(CxCmd::kPrint); print && print->isEnabled())
            print->trigger();
    };
    OpenOrRaisePrintPreview(&dlg, std::move(source));
}

void ShowPageSetup(CCX02Dlg& dlg)
{
    RunPageSetupCommand(&dlg);
}

bool ShowFontsDialog(CCX02Dlg& dlg, bool fullScreenFonts)
{
    return EditSettingsFonts(&dlg, fullScreenFonts ? TFontSetKind::FullScreen : TFontSetKind::Printer);
}

QWidget* CreateMiniPreview(CCX02Dlg&, QWidget* parent)
{
    return new CCX02MiniPreview(parent);
}

void ShowSongInMiniPreview(QWidget* preview, const TSongFile* song)
{
    // Called for a new selection and when the shown entry changed, so the
    // entry is always taken again.
    if (auto* mini = dynamic_cast<CCX02MiniPreview*>(preview))
        mini->Refresh(song);
}

void RefreshMiniPreview(QWidget* preview)
{
    if (auto* mini = dynamic_cast<CCX02MiniPreview*>(preview))
        mini->Refresh();
    else if (preview)
        preview->update();
}

void ScrollMiniPreview(QWidget* preview, int wheelDelta)
{
    if (auto* mini = dynamic_cast<CCX02MiniPreview*>(preview); mini && wheelDelta != 0)
        mini->ScrollLines(wheelDelta > 0 ? 1 : -1);
}
