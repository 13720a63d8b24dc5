// Draws every registered window and dialog offscreen and writes the pictures
// as PNG files, so they can be looked at the way a user sees them.
//   cx_screenshots [OUTPUT-FOLDER [NAME-FILTER]]
#include "ShotRegistry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace cxshots {

std::vector<Shot>& Registry()
{
    static std::vector<Shot> shots;
    return shots;
}

QString ExamplesDir()
{
    return QStringLiteral(CX_SOURCE_DIR "/examples");
}

} // namespace cxshots

int main(int argc, char** argv)
{
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The pictures never read or change the user's own settings.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cx_screenshots: cannot create a temporary settings folder\n");
        return 1;
    }
    setenv("CANTABRIX_HOME", home.path().toLocal8Bit().constData(), 1);

    QApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/screenshots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cx_screenshots: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    int failures = 0;
    for (const cxshots::Shot& shot : cxshots::Registry()) {
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        const QImage image = shot.make();
        const QString file = QDir(outDir).filePath(shot.name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "cx_screenshots: %s failed\n", qPrintable(shot.name));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return failures == 0 ? 0 : 1;
}
