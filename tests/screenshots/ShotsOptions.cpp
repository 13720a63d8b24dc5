// The options sheet on each of its pages, the key and value editor, and the
// page layout pictures drawn large.

#include "ShotRegistry.h"

#include "options/DataValueEditor.h"
#include "options/OptionsPrinterPage.h"
#include "options/OptionsPrompts.h"
#include "options/OptionsSheet.h"
#include "prefs/CXPrefs.h"
#include "settings/StringTable.h"

#include <QApplication>
#include <QPainter>

namespace {

// Pictures never open a dialog.
class TQuietPrompts : public TQtOptionsPrompts
{
public:
    // Only the warning is silenced: shown as a box, it could hold up the run until someone closed
    // it. The other prompts keep the behaviour of the base class.
    void Warning(QWidget*, const QString&) override {}
};

QImage SheetShot(int page)
{
    TCXPrefs& prefs = TSingleton<TCXPrefs>::Instance();
    // The two sample values go into the shared settings and stay there for whatever runs later in
    // the process.
    prefs.SetDataValue(L"band", L"The Quills");
    prefs.SetDataValue(L"venue", L"Harbour Hall");
    TQuietPrompts prompts;
    CCX02OptionsSheet sheet(prefs, prompts, page);
    sheet.show();
    QApplication::processEvents();
    QImage image = sheet.grab().toImage();
    // Rejecting ends the sheet as Cancel would, after the picture has been taken.
    sheet.reject();
    return image;
}

} // namespace

CX_SHOT("options-general")
{
    return SheetShot(CCX02OptionsSheet::kPageGeneral);
}
CX_SHOT("options-chords")
{
    return SheetShot(CCX02OptionsSheet::kPageChords);
}
CX_SHOT("options-printer")
{
    return SheetShot(CCX02OptionsSheet::kPagePrinter);
}
CX_SHOT("options-html")
{
    return SheetShot(CCX02OptionsSheet::kPageHtml);
}
CX_SHOT("options-fullscreen")
{
    return SheetShot(CCX02OptionsSheet::kPageFullScreen);
}
CX_SHOT("options-datavalues")
{
    return SheetShot(CCX02OptionsSheet::kPageDataValues);
}

CX_SHOT("options-datavalue-editor")
{
    CKeyValueEditor editor;
    editor.SetKey(L"band");
    editor.SetValue(L"The Quills");
    editor.show();
    QApplication::processEvents();
    return editor.grab().toImage();
}

CX_SHOT("options-page-layouts")
{
    // Each picture at its own size and four times larger, with its text.
    constexpr int kScale = 4;
    // A column is a 31 by 33 picture enlarged to 124 by 132 plus a gap of 24, so the sheet is 5 *
    // 148 + 16 = 756 wide and 132 + 100 = 232 high.
    QImage image(5 * (31 * kScale + 24) + 16, 33 * kScale + 100, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 5; ++i) {
        const QPixmap picture = PageLayoutPicture(i);
        const int x = 16 + i * (31 * kScale + 24);
        p.drawPixmap(x, 8, picture);
        p.drawPixmap(QRect(x, 48, 31 * kScale, 33 * kScale), picture);
        // The text starts at 56 + 132 = 188 and ends at 228, inside the 232 of the sheet. It is
        // 140 wide in columns 148 apart, so neighbours keep 8 pixels between them. The string ids
        // have to follow each other in the order of the pictures.
        p.drawText(QRect(x - 8, 56 + 33 * kScale, 31 * kScale + 16, 40), Qt::AlignCenter | Qt::TextWordWrap,
                   CxString(CxStr::kFirstLayout + i));
    }
    return image;
}
