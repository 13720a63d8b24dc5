// The output job's own dialogs behind the window's prompt interface: the
// print dialog and the RTF reminder.
#include <QPrintDialog>
#include <QPrinter>

#include "ui/OutputJobRemindDlg.h"
#include "ui/ShellPrompts.h"

bool TQtShellPrompts::PrintDialog(QPrinter& printer, int minPage, int maxPage)
{
    QPrintDialog dialog(&printer, mOwner);
    dialog.setMinMax(minPage, maxPage);
    // All pages or one range; no selection, no current page. Copies and
    // collation are the printer's.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool TQtShellPrompts::RemindRtf(bool& doNotShowAgain)
{
    CRemindDlg dialog(mOwner);
    const bool yes = dialog.exec() == QDialog::Accepted;
    doNotShowAgain = dialog.DoNotShowAgain();
    return yes;
}
