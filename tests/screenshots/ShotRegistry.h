#pragma once
// Every window and dialog registers the pictures it wants in "make
// screenshots" with CX_SHOT; each .cpp of this folder is linked into the one
// program, which draws them offscreen and writes one PNG per shot.
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace cxshots {

struct Shot {
    QString name; // file name without ".png"
    std::function<QImage()> make;
};

std::vector<Shot>& Registry();

struct Registration {
    Registration(QString name, std::function<QImage()> make)
    {
        Registry().push_back({std::move(name), std::move(make)});
    }
};

// The example songs and songbook of the source tree.
QString ExamplesDir();

} // namespace cxshots

#define CX_SHOT_CONCAT2(a, b) a##b
#define CX_SHOT_CONCAT(a, b) CX_SHOT_CONCAT2(a, b)
// CX_SHOT("main-window") { ...; return widget.grab().toImage(); }
#define CX_SHOT(name)                                                                              \
    static QImage CX_SHOT_CONCAT(cxShot_, __LINE__)();                                             \
    static const cxshots::Registration CX_SHOT_CONCAT(cxShotReg_, __LINE__)(                      \
        QStringLiteral(name), CX_SHOT_CONCAT(cxShot_, __LINE__));                                  \
    static QImage CX_SHOT_CONCAT(cxShot_, __LINE__)()
