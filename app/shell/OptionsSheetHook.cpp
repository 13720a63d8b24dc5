// The options sheet opened from the main window's Options menu.
#include "shell/CX02Dlg.h"
#include "shell/OptionsGeneralPage.h"
#include "shell/OptionsSheet.h"
#include "shell/ShellHooks.h"
#include "shell/UpdateCheck.h"

#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

TOptionsSheetResult ShowOptionsSheet(CCX02Dlg& dlg, int page)
{
    TQtOptionsPrompts prompts;
    CCX02OptionsSheet sheet(TSingleton<TCXPrefs>::Instance(), prompts, page, &dlg);
    sheet.GeneralPage()->SetUpdateCheckAvailable(UpdateCheckAvailable());
    TOptionsSheetResult result;
    result.accepted = sheet.exec() == QDialog::Accepted;
    result.rescanRequested = result.accepted && sheet.RescanChecked();
    return result;
}
