// The output controls: the print button and "Output to:" for every
// destination and for an empty songbook, and the RTF reminder.
#include "ShotRegistry.h"

#include "FakeShellPrompts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "prefs/CXPrefs.h"
#include "shell/CX02Dlg.h"
#include "shell/SongbookState.h"
#include "ui/CX02Ids.h"
#include "ui/OutputJobRemindDlg.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// The bottom strip of the window, from "Output to:" to the print button.
QImage OutputStrip(CCX02Dlg& dlg)
{
    auto* box = dlg.findChild<QComboBox*>(ControlObjectName(CxCtl::kOutputCombo));
    auto* button = dlg.findChild<QPushButton*>(ControlObjectName(CxCtl::kPrintButton));
    if (!box || !button)
        return {};
    const QPoint boxTop = box->mapTo(&dlg, QPoint(0, 0));
    const QPoint buttonTop = button->mapTo(&dlg, QPoint(0, 0));
    const int top = std::min(boxTop.y(), buttonTop.y()) - 6;
    const int bottom = std::max(boxTop.y() + box->height(), buttonTop.y() + button->height()) + 6;
    return dlg.grab(QRect(0, top, dlg.width(), bottom - top)).toImage();
}

} // namespace

CX_SHOT("output-print-button")
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    prefs.songsPath = TPath((cxshots::ExamplesDir() + QStringLiteral("/songs")).toStdWString());
    prefs.songsPathRecurse = false;
    prefs.output = kOutputPrinter;
    prefs.Save();

    // A window of its own: no songbook of an earlier picture reopens, and the
    // filled songbook is let go at the end without a question.
    for (const std::wstring& recent : ReadRecentSongbooks())
        RemoveRecentSongbook(recent);
    auto prompts = std::make_unique<TFakeShellPrompts>();
    prompts->answers.push_back(TPromptAnswer::No);
    CCX02Dlg dlg{TStartupOptions{}, std::move(prompts)};
    dlg.resize(960, 620);
    QEventLoop scan;
    QObject::connect(&dlg, &CCX02Dlg::scanFinished, &scan, &QEventLoop::quit);
    QTimer::singleShot(10000, &scan, &QEventLoop::quit);
    dlg.show();
    scan.exec();

    // Empty songbook first (the button is disabled), then one strip per
    // destination with the songbook filled.
    std::vector<QImage> strips;
    strips.push_back(OutputStrip(dlg));
    dlg.SongList()->selectAll();
    dlg.findChild<QPushButton*>(ControlObjectName(CxCtl::kAdd))->click();
    auto* box = dlg.findChild<QComboBox*>(ControlObjectName(CxCtl::kOutputCombo));
    for (int index = 0; index < box->count(); ++index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
        QEventLoop().processEvents(QEventLoop::AllEvents, 50);
        strips.push_back(OutputStrip(dlg));
    }
    box->setCurrentIndex(0);
    emit box->activated(0);
    dlg.close();

    int height = 0;
    int width = 0;
    for (const QImage& strip : strips) {
        height += strip.height();
        width = std::max(width, strip.width());
    }
    if (width == 0)
        return {};
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& strip : strips) {
        painter.drawImage(0, y, strip);
        y += strip.height();
    }
    return sheet;
}

CX_SHOT("output-rtf-reminder")
{
    CRemindDlg dialog;
    dialog.show();
    QEventLoop().processEvents(QEventLoop::AllEvents, 50);
    QImage image = dialog.grab().toImage();
    dialog.close();
    return image;
}
