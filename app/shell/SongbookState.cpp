#include "shell/SongbookState.h"

#include "platform/Path.h"
#include "platform/Version.h"
#include "shell/StringTable.h"

bool TSongbookState::HasPath() const
{
    return !FileName().empty();
}

std::wstring TSongbookState::FileName() const
{
    if (mPath.empty())
        return {};
    const TPath path(mPath);
    const std::wstring* name = path.FileName();
    return name ? *name : std::wstring();
}

QString TSongbookState::WindowTitle() const
{
    QString title;
    if (HasPath()) {
        title = QString::fromStdWString(FileName());
        if (mUnsaved)
            title += QLatin1Char('*');
        title += QStringLiteral(" - ");
    }
    return title + CxString(CxStr::kAppName) + QLatin1Char(' ') + QString::fromStdWString(ShortVersionText());
}
