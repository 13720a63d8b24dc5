// The custom chords editor (guitar and ukulele) and the help window with the
// contents and the formatting codes.
#include "ShotRegistry.h"

#include <QListWidget>
#include <QTextBrowser>

#include "chordeditor/ChordrcEditor.h"
#include "chords/CXChords.h"
#include "help/HelpWindow.h"

namespace {

// A chord table of its own, with a few user definitions like a user makes.
Cantabrix::ChordMap SampleChords()
{
    Cantabrix::ChordMap chords;
    // Each row pairs a chord name with its definition text. The fingers and key parts can be left
    // out, as the ukulele C6 and most guitar rows show.
    const wchar_t* guitar[][2] = {
        {L"Cadd9", L"base-fret 1 frets x 3 2 0 3 0 fingers 0 2 1 0 3 0"},
        {L"Am7", L"base-fret 5 frets x 1 3 1 2 1 fingers 0 1 3 1 2 1"},
        {L"Dsus2", L"base-fret 1 frets x x 0 2 3 0 fingers 0 0 0 1 3 0"},
        {L"G", L"base-fret 1 frets 3 2 0 0 0 3 fingers 2 1 0 0 0 3 key G"},
    };
    for (const auto& row : guitar)
        chords.Add(Cantabrix::TChordDef::FromText(row[0], std::wstring_view(row[1]), Cantabrix::kSourceUser));
    // Ukulele rows still list six frets: four numbers, then u in the last two places.
    const wchar_t* ukulele[][2] = {
        {L"C6", L"base-fret 1 frets 0 0 0 0 u u"},
        {L"Bb", L"base-fret 1 frets 3 2 1 1 u u fingers 3 2 1 1 0 0"},
    };
    for (const auto& row : ukulele)
        chords.Add(Cantabrix::TChordDef::FromText(row[0], std::wstring_view(row[1]), Cantabrix::kSourceUser));
    return chords;
}

QImage ChordsEditor(bool ukulele)
{
    // Declared before the dialog, so the table is destroyed after it.
    Cantabrix::ChordMap chords = SampleChords();
    CChordrcEditorDialog dialog(chords, ukulele);
    dialog.show();
    // The list is looked up by object name; if it isn't found, the picture is still taken, without
    // this selection. Rows count from 0, so guitar selects the second entry.
    if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1142")))
        list->setCurrentRow(ukulele ? 0 : 1);
    return dialog.grab().toImage();
}

QImage Help(int document, const QString& page)
{
    CHelpDialog window;
    // A nonzero document wins and page is ignored; 0 means open page.
    if (document != 0)
        window.ShowDocument(document);
    else
        window.ShowPage(page);
    window.show();
    return window.grab().toImage();
}

} // namespace

// The body runs only when main calls make, after static registration.
CX_SHOT("custom-chords-guitar")
{
    return ChordsEditor(false);
}

CX_SHOT("custom-chords-ukulele")
{
    return ChordsEditor(true);
}

CX_SHOT("help-contents")
{
    return Help(0, QLatin1String(kHelpContentsPage));
}

CX_SHOT("help-formatting-codes")
{
    // The empty page goes unread as long as the document number is nonzero.
    return Help(kHelpFormattingCodes, QString());
}

CX_SHOT("help-options-printer")
{
    return Help(0, QStringLiteral("options_printer.htm"));
}
