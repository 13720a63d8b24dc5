// The update check from the main window: it asks through the window's
// prompts and opens the download page with the window's desktop, so tests
// answer both.
#include "shell/CX02Dlg.h"

#include "help/UpdateCheck.h"
#include "settings/StringTable.h"

#include <QGuiApplication>

namespace {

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

void CCX02Dlg::StartUpdateCheck()
{
    BeginUpdateCheck(this, std::make_unique<TWindowUpdatePrompts>(*this));
}
