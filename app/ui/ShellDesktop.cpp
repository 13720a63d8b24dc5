/*
 * Passes the window's requests on to Qt's desktop services, process and file functions, returning
 * their success.
 */
#include "ui/ShellDesktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool TQtShellDesktop::OpenUrl(const QString& fileOrAddress)
{
    // Parsed as a URL, a Windows path such as "C:\Songs" would have its drive letter taken for the
    // scheme.
    const QUrl url =
        QFileInfo(fileOrAddress).isAbsolute() ? QUrl::fromLocalFile(fileOrAddress) : QUrl(fileOrAddress);
    return QDesktopServices::openUrl(url);
}

bool TQtShellDesktop::StartProgram(const QString& program, const QStringList& arguments)
{
    // Detached, the program runs on after this one ends; the result only tells whether it started.
    return QProcess::startDetached(program, arguments);
}

bool TQtShellDesktop::MoveToTrash(const QString& file)
{
    return QFile::moveToTrash(file);
}
