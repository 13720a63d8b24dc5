/*
 * Looks up the program's user-visible texts by number and fills in their numbered placeholders.
 * The texts sit in a constant table whose order is checked at compile time, which lets the lookup
 * use a binary search. The CxFormat overloads turn their arguments into a string list, fetch the
 * text and pass both to the placeholder routine. Nothing here changes after compilation, so the
 * functions share no mutable state.
 */
#include "settings/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One text and the number callers ask for it by.
struct TStringEntry
{
    // Determines the entry's place in the table. Numbers may have gaps, but a new one has to go
    // between its neighbours.
    int id;
    // Handed out unchanged by CxString, including menu ampersands, filter bars and placeholders. A
    // text with "%1" therefore needs CxFormat before it is shown.
    const char* text; // UTF-8
};

// Kept in numeric order; add a missing entry in its place.
constexpr TStringEntry kStrings[] = {
    {101, "&About Cantabrix..."},
    {102, "Songs available (%1!d!):"},
    {103, "Songbook (%1!d! songs to print):"},
    {104, "Please choose the folder where your song files are located:"},
    {105, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {106, "HTML Files (*.htm;*.html)|*.htm; *.html|All Files (*.*)|*.*||"},
    {107, "Songbook Files (*.sgb)|*.sgb|All Files (*.*)|*.*||"},
    {108, "Executable files (*.exe)|*.exe|All Files (*.*)|*.*||"},
    {109, "Image files (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff)|*.bmp; *.gif; *.jpg; *.jpeg; *.png; "
          "*.tif; *.tiff||"},
    {110, "Full Screen View"},
    {111, "Options"},
    {112, "&Print..."},
    {113, "&Save Text..."},
    {114, "&Save HTML..."},
    {115,
     "Successfully imported %1!d! song(s).\nWould you like Cantabrix to re-scan the songs folder to find "
     "the new song(s)?"},
    {116, "You have selected more than one file to import.\nCantabrix will automatically generate filenames "
          "and save the files in the songs folder.\nIs this OK?"},
    {117,
     "Cantabrix is still printing songs in the background.\nChoose \"OK\" to allow printing to finish in "
     "the background.\nChoose \"Cancel\" to cancel the printing and exit."},
    {118, "&Save ChordPro..."},
    {119, "Songbook (no songs selected to print):"},
    {124, "%1 Font Settings"},
    {125, "Copy font settings (except color) from %1 options settings"},
    {126, "Full Screen"},
    {127, "Printer"},
    {128, "%1 (Primary Display)"},
    {129, "To &Key"},
    {131, "Right-click on a song in the print list to transpose by key name"},
    {132, "The key signature has not been set for this song"},
    {140, "Custom Chords"},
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
    {170, "Song title"},
    {171, "Song subtitle"},
    {172, "Normal text"},
    {173, "Chords"},
    {174, "Comments"},
    {175, "Guitar/instr. comments"},
    {176, "Chord grids"},
    {177, "Tab notation"},
    {178, "Footer text"},
    {179, "New chord"},
    {180, "No marking"},
    {181, "Line in margin"},
    {182, "Thick line in margin"},
    {183, "Outlined box"},
    {184, "Outlined box (light)"},
    {185, "Single tab indent"},
    {186, "Double tab indent"},
    {187, "Shaded box"},
    {188, "Line with single tab indent"},
    {201,
     "Cantabrix was unable to access your song files.\nPlease select a valid folder in the Options dialog, "
     "and make sure to check the \"Rescan\" box."},
    {202,
     "Cantabrix encountered a problem while scanning your song files.\nAll of your song files may not be "
     "available."},
    {203, "Cantabrix encountered a problem while printing."},
    {204, "Cantabrix encountered a problem while opening your songbook file."},
    {205, "Cantabrix might not have imported this file as you expected.\nPlease check the file and make "
          "corrections."},
    {206, "Cantabrix was unable to save your options settings."},
    {207, "Cantabrix was unable to load your options settings."},
    {208, "Cantabrix was not able to import any songs from the selected file(s)."},
    {209, "Cantabrix was unable to find the specified song editor:\n\n%1\n\ndoes not exist.  Please select a "
          "song editor in the Options dialog."},
    {211, "You have not saved your songbook.  Do you want to save it before exiting Cantabrix?"},
    {212,
     "Cantabrix was unable to create a new song file.\nPlease select a valid folder for your song files, "
     "and try again."},
    {213,
     "Cantabrix encountered a problem while scanning your song files.  All of your song files may not be "
     "available.\n\nThe problem was encountered with the following file:\n%1"},
    {250, "Printer"},
    {251, "Plain Text"},
    {252, "HTML"},
    {253, "ChordPro"},
    {254, "Rich Text (RTF)"},
    {280, "Save &RTF..."},
    {281, "RTF Files (*.rtf)|*.rtf|All Files (*.*)|*.*||"},
    {282, "ChordPro Files (*.cho;*.chordpro;*.chopro;*.crd)|*.cho;*.chordpro;*.chopro;*.crd|All Files "
          "(*.*)|*.*||"},
    {301, "A new version of Cantabrix is available.  Would you like to download it now?"},
    {400, "Song"},
    {401, "Key"},
    {402, "Artist"},
    {57344, "Cantabrix"},
    {61704, "Internal application error."},
    {61712, "Enter an integer."},
    {61713, "Enter a number."},
    {61714, "Enter an integer between %1 and %2."},
    {61715, "Enter a number between %1 and %2."},
    {61718, "Enter an integer between 0 and 255."},
};

// Guards the binary search in CxString, which could miss existing entries in an unsorted table; a
// misplaced entry stops the build. Two entries with the same number would pass this test, and the
// lookup would then find the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const TStringEntry& a, const TStringEntry& b) { return a.id < b.id; }),
              "the string table is kept in numeric order");

} // namespace

// Gives an empty string for a number that is not in the table.
QString CxString(int id)
{
    const auto found = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                        [](const TStringEntry& entry, int key) { return entry.id < key; });
    // lower_bound stops at the first entry not below the number, which need not be a match: asking
    // for 120 lands on 124. Past the last entry there is nothing to compare, so the end test has
    // to come first.
    if (found == std::end(kStrings) || found->id != id)
        return {};
    return QString::fromUtf8(found->text);
}

// Replaces "%1" to "%9" with the arguments in one pass from left to right. Inserted text is not
// scanned again, so a song title containing "%1" comes out as it is. Text 103 with the argument 5
// becomes "Songbook (5 songs to print):". A percent sign not followed by a digit from 1 to 9 is
// copied like any other character.
QString CxFillPlaceholders(const QString& text, const QStringList& args)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] >= QLatin1Char('1') &&
            text[i + 1] <= QLatin1Char('9')) {
            // Placeholders count from 1 and the list from 0, so "%1" takes args[0].
            const int index = text[i + 1].unicode() - '1';
            qsizetype end = i + 2;
            // "%1!d!": the part between the exclamation marks is a printf type,
            // which the argument text already carries out.
            if (end < text.size() && text[end] == QLatin1Char('!')) {
                // Without a second exclamation mark indexOf gives -1, and the first one stays in
                // the text. With one, everything between the two is dropped, so a text should not
                // put an ordinary "!" directly after a placeholder if another "!" follows later.
                const qsizetype close = text.indexOf(QLatin1Char('!'), end + 1);
                if (close > end)
                    end = close + 1;
            }
            // A placeholder without a matching argument stays visible: its percent sign is copied
            // below and the rest follows in later rounds.
            if (index < args.size()) {
                result += args[index];
                // The loop adds 1 itself. For "%1!d!" starting at 10, end is 15 and i becomes 14,
                // so the next round reads the character at 15.
                i = end - 1;
                continue;
            }
        }
        result += c;
    }
    return result;
}

// An unknown number yields an empty result whatever the arguments, because there is no text to
// fill.
QString CxFormat(int id, const QStringList& args)
{
    return CxFillPlaceholders(CxString(id), args);
}

QString CxFormat(int id, const QString& arg1)
{
    return CxFormat(id, QStringList{arg1});
}

QString CxFormat(int id, long long number)
{
    // QString::number writes plain digits without group separators, so 1234 appears as "1234" in
    // every locale.
    return CxFormat(id, QStringList{QString::number(number)});
}
