// CXImporter: the small companion of Cantabrix into which a song written as
// chord lines over lyric lines is pasted and saved as a ChordPro song.
#include "ImporterDlg.h"
#include "ImporterPrompts.h"
#include "ImporterStrings.h"
#include "platform/Version.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int main(int argc, char** argv)
{
    // Wide character classes (the title's spaces) follow the user's locale.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CXImporter"));
    QApplication::setApplicationDisplayName(ImporterString(kIdsAppTitle));
    QApplication::setApplicationVersion(QString::fromStdWString(VersionText()));
    QApplication::setOrganizationName(QStringLiteral("Quillfen"));
    QApplication::setDesktopFileName(QStringLiteral("org.quillfen.CantabrixImporter"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("org.quillfen.Cantabrix"));
    if (icon.isNull()) {
        for (const int size : {16, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/org.quillfen.Cantabrix-%1.png").arg(size));
    }
    QApplication::setWindowIcon(icon);

    // Loaded once and never saved: the settings belong to the main program.
    const TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();

    TQtImporterPrompts prompts;
    CCXImporterDlg dialog(prompts, prefs);
    dialog.exec();
    return 0;
}
