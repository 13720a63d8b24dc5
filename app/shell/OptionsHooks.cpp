// The custom chords editor, the help window and the update check. The
// options sheet's hook is in OptionsSheetHook.cpp.
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

#include <QGuiApplication>

#include "chordeditor/ChordrcEditor.h"
#include "help/HelpWindow.h"
#include "help/UpdateCheck.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"
#include "settings/StringTable.h"
#include "ui/ShellDesktop.h"

void ShowCustomChords(CCX02Dlg& dlg)
{
    // Grids in the preview and the key menu's keys may change with the
    // user's chords.
    if (RunChordrcEditor(TSingleton<TCXPrefs>::Instance().ukuleleMode, &dlg)) {
        dlg.ReloadKeySets();
        dlg.RefreshMiniPreview();
    }
}

void ShowFormattingCodesHelp(CCX02Dlg& dlg)
{
    OpenHelpDocument(kHelpFormattingCodes, &dlg);
}

void ShowReleaseNotes(CCX02Dlg& dlg)
{
    OpenHelpDocument(kHelpReleaseNotes, &dlg);
}

void ShowHelpTopic(CCX02Dlg& dlg, THelpTopic topic)
{
    switch (topic) {
    case THelpTopic::Contents:
        OpenHelpContents(&dlg);
        break;
    case THelpTopic::Search:
        OpenHelpSearch(&dlg);
        break;
    case THelpTopic::Index:
        OpenHelpIndex(&dlg);
        break;
    case THelpTopic::PageLayout:
        OpenHelpTopic(QStringLiteral("output_printer_layout.htm"), &dlg);
        break;
    }
}

namespace {

// The update check asks through the window's prompts and opens the download
// page with the window's desktop, so tests answer both.
class TWindowUpdatePrompts final : public TUpdateCheckPrompts
{
public:
    explicit TWindowUpdatePrompts(CCX02Dlg& dlg) : mDlg(dlg) {}
    bool AskCheckAutomatically() override
    {
        return mDlg.Prompts().Ask(UpdateCheckQuestion(), TPromptButtons::YesNo, TPromptIcon::Question) ==
               TPromptAnswer::Yes;
    }
    bool AskDownload() override
    {
        return mDlg.Prompts().Ask(CxString(CxStr::kNewVersion), TPromptButtons::YesNo,
                                  TPromptIcon::Question) == TPromptAnswer::Yes;
    }
    void OpenDownloadPage(const QString& address) override
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        mDlg.Desktop().OpenUrl(address);
        QGuiApplication::restoreOverrideCursor();
    }

private:
    CCX02Dlg& mDlg;
};

} // namespace

void StartUpdateCheck(CCX02Dlg& dlg)
{
    BeginUpdateCheck(&dlg, std::make_unique<TWindowUpdatePrompts>(dlg));
}
