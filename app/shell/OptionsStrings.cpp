/*
 * Looks up the sheet's texts by number and rewrites file filters from the pipe-separated form into
 * the one Qt's file dialogs read. The filter entries of the table are in the pipe form, so they
 * need FileDialogFilter() before they go to such a dialog.
 */
#include "OptionsStrings.h"

#include <QStringList>

#include <map>

QString OptionsText(int id)
{
    // Built on the first call and kept. Texts with %1 are returned as they stand; the caller fills
    // the gap.
    static const std::map<int, const char*> texts = {
        {104, "Please choose the folder where your song files are located:"},
        {108, "Executable files (*.exe)|*.exe|All Files (*.*)|*.*||"},
        {109, "Image files (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff)|*.bmp; *.gif; *.jpg; *.jpeg; *.png; "
              "*.tif; *.tiff||"},
        {111, "Options"},
        {124, "%1 Font Settings"},
        {125, "Copy font settings (except color) from %1 options settings"},
        {126, "Full Screen"},
        {127, "Printer"},
        {128, "%1 (Primary Display)"},
        {141, "Key"},
        {142, "Value"},
        {143, "Usage"},
        {145, "Margins\n(inches):"},
        {146, "Margins\n(mm):"},
        {147, "inches"},
        {148, "mm"},
        {150, "None"},
        {151, "Alpha blend"},
        {152, "Wipe top to bottom"},
        {153, "Wipe left to right"},
        {154, "Wipe diagonal"},
        {160, "One discrete cell per page"},
        {161, "Two discrete cells per page"},
        {162, "Four discrete cells per page"},
        {163, "One flowing column per page"},
        {164, "Two flowing columns per page"},
        {180, "No marking"},
        {181, "Line in margin"},
        {182, "Thick line in margin"},
        {183, "Outlined box"},
        {184, "Outlined box (light)"},
        {185, "Single tab indent"},
        {186, "Double tab indent"},
        {187, "Shaded box"},
        {188, "Line with single tab indent"},
    };
    const auto it = texts.find(id);
    return it == texts.end() ? QString() : QString::fromUtf8(it->second);
}

// Reads the parts in pairs of name and patterns. "Executable files (*.exe)|*.exe|All Files
// (*.*)|*.*||" splits into six parts, the last two empty, and gives "Executable files (*.exe);;All
// Files (*)".
QString FileDialogFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        // The closing "||" yields an empty name, which marks the end.
        if (name.isEmpty())
            break;
        const qsizetype paren = name.indexOf(QLatin1Char('('));
        // Cuts the patterns off the name, since they are added again below; a name that begins
        // with "(" is kept whole.
        if (paren > 0)
            name = name.left(paren).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (!pattern.isEmpty())
                patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // Both values go in with one arg() call, so a "%2" inside a name isn't taken for a gap.
        filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}
