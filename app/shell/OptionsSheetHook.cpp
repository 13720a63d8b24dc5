// The options sheet opened from the main window's Options menu.
#include "help/UpdateCheck.h"
#include "options/OptionsGeneralPage.h"
#include "options/OptionsSheet.h"
#include "shell/CX02Dlg.h"
#include "shell/ShellHooks.h"

#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

// Runs the sheet modally over the window and returns once it is closed. The prompts are declared
// before the sheet, so they outlive it.
TOptionsSheetResult ShowOptionsSheet(CCX02Dlg& dlg, int page)
{
    TQtOptionsPrompts prompts;
    CCX02OptionsSheet sheet(TSingleton<TCXPrefs>::Instance(), prompts, page, &dlg);
    sheet.GeneralPage()->SetUpdateCheckAvailable(UpdateCheckAvailable());
    TOptionsSheetResult result;
    result.accepted = sheet.exec() == QDialog::Accepted;
    // A ticked rescan counts only when the sheet was accepted; after Cancel it is false.
    result.rescanRequested = result.accepted && sheet.RescanChecked();
    return result;
}
