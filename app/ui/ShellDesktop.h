#pragma once

// What the main window asks of the desktop: opening a file or address with
// the user's default program, starting a program with arguments (never
// through a shell), and moving files to the trash. Tests replace it.

#include <QString>
#include <QStringList>

class TShellDesktop
{
public:
    virtual ~TShellDesktop() = default;
    virtual bool OpenUrl(const QString& fileOrAddress) = 0;
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
    virtual bool MoveToTrash(const QString& file) = 0;
};

class TQtShellDesktop final : public TShellDesktop
{
public:
    bool OpenUrl(const QString& fileOrAddress) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;
    bool MoveToTrash(const QString& file) override;
};
