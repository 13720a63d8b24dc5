/*
 * Prints the command line help to standard output in three steps: a fixed text up to the --format
 * option, one line for each entry of ExportFormats(), and a fixed text with the other options, the
 * exit statuses and the environment. The order matters, because the format list completes the "one
 * of:" that ends the first text.
 */
#include <cstdio>

#include "cli/Cli.h"
#include "cli/ExportFormats.h"

// The ranges, defaults and exit statuses are plain words in this text, tied to no constant.
// Whoever changes one of them in the code, such as the range -99 to 99 of --transpose, has to
// change the wording here as well.
void PrintHelp()
{
    // fputs writes the text as it stands: a percent sign would need no doubling, and no line break
    // is added at the end, so each line brings its own.
    std::fputs("Usage: cantabrix COMMAND [OPTIONS]\n"
               "\n"
               "Works with the songs folder, songbooks, chord table and settings of Cantabrix.\n"
               "Settings come from the same store as the main program's (the \"Songs Path\",\n"
               "\"Song Encoding\", \"Reorder Titles A An The\" and every other setting).\n"
               "\n"
               "Commands:\n"
               "  list [--songs DIR] [--recurse | --no-recurse]\n"
               "      Prints the song library as the song list shows it, one song per line:\n"
               "      display title, key, artists and file path, separated by tabs, in list\n"
               "      order. Files whose name begins with \".\" and files without a title are\n"
               "      not listed.\n"
               "\n"
               "  export [--format FORMAT] [--songs DIR] [--recurse | --no-recurse]\n"
               "         [--transpose N] [--no-chords] [--toc] -o OUT\n"
               "         (SONGBOOK.sgb | SONG-FILE...)\n"
               "      Writes a songbook, or the song files named (in the order given), to OUT.\n"
               "      A songbook names its songs by file name; they are looked up in the\n"
               "      songs folder, and songs that are not found there are left out with a\n"
               "      warning.\n"
               "\n"
               "  chords [--ukulele] [--user]\n"
               "      Prints the chord table, one {define: ...} line per chord in table\n"
               "      order: the built-in chords and your own, or only your own.\n"
               "\n"
               "  settings export FILE\n"
               "      Saves all settings to FILE as a settings script.\n"
               "  settings import FILE\n"
               "      Loads the settings script FILE into the settings.\n"
               "\n"
               "Options:\n"
               "  --songs DIR       the songs folder (default: the \"Songs Path\" setting)\n"
               "  --recurse         also read the subfolders of the songs folder\n"
               "  --no-recurse      only the songs folder itself (default: the\n"
               "                    \"Songs Path Recurse\" setting)\n"
               "  --format FORMAT   the export format (default: text); one of:\n",
               stdout);
    for (const TExportFormat& format : ExportFormats())
        std::printf("                      %-8s %s\n", format.name, format.description);
    // Goes on with the option list after the formats; the descriptions line up with those of the
    // first text.
    std::fputs("  --transpose N     transposes every song by N more half-steps (-99 to 99);\n"
               "                    songbook entries keep their own transposition as well\n"
               "  --no-chords       lyrics only: no chords in any song\n"
               "  --toc             writes a table of contents before the songs\n"
               "  -o, --output OUT  the file to write\n"
               "  --ukulele         the ukulele chords instead of the guitar chords\n"
               "  --user            only the chords you defined yourself\n"
               "  -h, --help        shows this help\n"
               "  --version         shows the program version\n"
               "\n"
               "Exit status: 0 on success, 1 when the work could not be done (a missing\n"
               "songbook or song file, an unreadable songs folder, an output file that cannot\n"
               "be written), 2 for a wrong command line.\n"
               "\n"
               "Environment: CANTABRIX_HOME moves the settings, chordrc and default songs\n"
               "folder under that folder.\n",
               stdout);
}
