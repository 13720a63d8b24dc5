// CX02: the main program.
#include "settings/StringTable.h"
#include "shell/CX02App.h"
#include "shell/CX02Dlg.h"

#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A locale named by the environment but not installed makes setlocale return null; the second
    // call then asks for a UTF-8 character type.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    QApplication application(argc, argv);
    QApplication::setApplicationName(CxString(CxStr::kAppName));
    QApplication::setOrganizationName(QStringLiteral("Quillfen"));
    QApplication::setDesktopFileName(QStringLiteral("org.quillfen.Cantabrix"));
    // Every window and message box of the program shows its icon.
    QApplication::setWindowIcon(CCX02Dlg::ProgramIcon());

    std::vector<std::wstring> arguments;
    const QStringList list = QApplication::arguments();
    // Entry 0 is the program's own name. The list is read after QApplication has taken out the
    // options meant for Qt.
    for (qsizetype i = 1; i < list.size(); ++i)
        arguments.push_back(list[i].toStdWString());
    CCX02App app(std::move(arguments));
    return app.Run();
}
