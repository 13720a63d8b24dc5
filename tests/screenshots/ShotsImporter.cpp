// The importer window, empty as it opens and with a pasted song.
#include "AboutDlg.h"
#include "ImporterDlg.h"
#include "ImporterPrompts.h"
#include "ShotRegistry.h"
#include "prefs/CXPrefs.h"
#include "prefs/Singleton.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The result is a null image when the window is not exposed within the default wait, so a caller
// has to allow for an empty picture.
QImage Grab(QDialog& dialog)
{
    dialog.show();
    // The wait runs the event loop, so the show and layout events queued by show() are handled
    // before the grab.
    if (!QTest::qWaitForWindowExposed(&dialog))
        return {};
    return dialog.grab().toImage();
}

} // namespace

CX_SHOT("importer-empty")
{
    // The prompts are declared before the dialog that is given them, so they are destroyed after
    // it.
    TQtImporterPrompts prompts;
    CCXImporterDlg dialog(prompts, TSingleton<TCXPrefs>::Instance().Snapshot());
    return Grab(dialog);
}

CX_SHOT("importer-pasted-song")
{
    TQtImporterPrompts prompts;
    CCXImporterDlg dialog(prompts, TSingleton<TCXPrefs>::Instance().Snapshot());
    dialog.TitleEdit()->setText(QStringLiteral("Amazing Grace"));
    dialog.SubtitleEdit()->setText(QStringLiteral("Hymn"));
    dialog.ArtistEdit()->setText(QStringLiteral("John Newton"));
    dialog.CopyrightEdit()->setText(QStringLiteral("Public domain"));
    dialog.CommentEdit()->setText(QStringLiteral("Slowly, in three"));
    dialog.KeyBox()->setCurrentText(QStringLiteral("G"));
    // The chords sit above the syllables they belong to by column, so the runs of spaces matter.
    // The empty line parts the verse from the three tab lines.
    dialog.SongTextEdit()->setPlainText(QStringLiteral("G                 G7        C        G\n"
                                                       "Amazing grace, how sweet the sound\n"
                                                       "G                          D\n"
                                                       "That saved a wretch like me\n"
                                                       "\n"
                                                       "e|-------0---3---|\n"
                                                       "B|---0-------0---|\n"
                                                       "G|-0-------------|\n"));
    return Grab(dialog);
}

CX_SHOT("importer-about")
{
    // The icon belongs to the whole application, so it is set before the dialog is built and
    // cleared after the grab. Otherwise windows opened later in the same process would inherit it.
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(CX_SOURCE_DIR "/resources/desktop/icons/org.quillfen.Cantabrix-64.png")));
    CAboutDlg about;
    const QImage image = Grab(about);
    QApplication::setWindowIcon(QIcon());
    return image;
}
