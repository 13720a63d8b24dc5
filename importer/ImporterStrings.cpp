/*
 * Supplies the importer's wording by id and turns filter lists into the form that Qt's file
 * dialogs read. The window passes the two filter strings through FileDialogFilters before giving
 * them to a dialog; the other texts are used as they are or have their %1 and %2 filled in by the
 * caller.
 */
#include "ImporterStrings.h"

#include <QRegularExpression>
#include <QStringList>

// An id without a case gives an empty string. The numbered places in a text must match the values
// its caller passes to arg.
QString ImporterString(int id)
{
    switch (id) {
    case kIdsAboutMenu:
        return QStringLiteral("&About the Importer...");
    case kIdsHelpMenu:
        return QStringLiteral("&Help");
    // The first pair is the one chosen when the dialog opens: ChordPro files for saving here,
    // plain text files for opening below.
    case kIdsFileFilter:
        return QStringLiteral(
            "ChordPro Files (*.cho;*.chordpro;*.chopro;*.crd)|*.cho;*.chordpro;*.chopro;*.crd|"
            "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    case kIdsOpenFilter:
        return QStringLiteral("Text Files (*.txt)|*.txt|ChordPro Files (*.cho;*.chordpro;*.chopro;*.crd)|"
                              "*.cho;*.chordpro;*.chopro;*.crd|All Files (*.*)|*.*||");
    case kIdsFileMenu:
        return QStringLiteral("&File");
    case kIdsOpenMenu:
        return QStringLiteral("&Open...");
    case kIdsSaveMenu:
        return QStringLiteral("&Save Song");
    case kIdsAboutText:
        return QStringLiteral(
            "Paste a song written as chord lines over lyric lines, or open a text file that holds "
            "one (File, Open, or drop the file on the window); fill in its title and the "
            "other details, choose its key and press Save Song. The song is converted to "
            "ChordPro and saved where you choose, normally in your songs folder; a running "
            "Cantabrix then reads its songs folder again and lists the new song.\n\n"
            "Lines of tablature are recognised and kept as they are. The settings for "
            "recognising them are shared with Cantabrix (Options, Import).");
    case kIdsNoTitle:
        return QStringLiteral("Please enter a title for your song.");
    case kIdsSaveFailed:
        return QStringLiteral("The song could not be saved as\n%1\n\n%2");
    case kIdsOpenFailed:
        return QStringLiteral("The file could not be opened:\n%1\n\n%2");
    case kIdsOpenTooLarge:
        return QStringLiteral("The file is too large to be a song:\n%1");
    case kIdsSaved:
        return QStringLiteral("Song saved as %1");
    case kIdsOpened:
        return QStringLiteral("Opened %1");
    case kIdsExitQuestion:
        return QStringLiteral("Are you sure you want to exit?");
    case kIdsAppTitle:
        return QStringLiteral("Cantabrix Importer");
    default:
        return {};
    }
}

QStringList FileDialogFilters(const QString& filterList)
{
    // Names and patterns alternate. "Text Files (*.txt)|*.txt||" splits into four parts: the name,
    // its pattern and two empty ones, so the loop makes one filter and stops at the empty name.
    const QStringList parts = filterList.split(QLatin1Char('|'));
    QStringList filters;
    // Asking for i + 1 makes sure that the name has a pattern beside it; a last name without one
    // is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        if (name.isEmpty())
            break; // the "||" that ends the list
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // In Qt "*.*" matches only names with a dot in them, so it is widened to take in files
            // without a suffix.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // The dialog reads the patterns from the parentheses of the name.
        static const QRegularExpression kPatternPart(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        // The old parentheses go first, or the name would carry two sets. "All Files (*.*)" with
        // the pattern "*.*" thus becomes "All Files (*)", and several patterns end up separated by
        // spaces.
        name.remove(kPatternPart);
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}
