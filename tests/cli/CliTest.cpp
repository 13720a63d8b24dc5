// The command-line tool, run as a program on the fixtures in data/cli.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(TEST_DATA_DIR) / "cli";
const std::string kSongs = (kData / "songs").string();

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct TRun
{
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = fs::temp_directory_path() / ("cx-cli-" + std::to_string(::getpid()));
        fs::remove_all(mFolder);
        fs::create_directories(mFolder / "home");
    }
    void TearDown() override { fs::remove_all(mFolder); }

    // Runs the tool with its own per-user folder, so settings written by one
    // test are seen by the next run of the same test only. The locale is
    // pinned: the list order follows the collation of LC_ALL.
    // `as` goes before the program (a command that runs it as another user).
    TRun Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
             const std::string& as = {}) const
    {
        std::string command = as + " LC_ALL=" + Quote(locale) +
                              " CANTABRIX_HOME=" + Quote((mFolder / "home").string()) + " " +
                              Quote(mProgram);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " >" + Quote((mFolder / "stdout").string()) + " 2>" + Quote((mFolder / "stderr").string());
        TRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadBytes(mFolder / "stdout");
        run.err = ReadBytes(mFolder / "stderr");
        return run;
    }
    std::string Out(const std::string& name) const { return (mFolder / name).string(); }

    fs::path mFolder;
    std::string mProgram = CX_CLI_PATH;
};

TEST_F(CliTest, ListShowsTheSongListInOrder)
{
    TRun run = Run({"list", "--songs", kSongs});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Alpha, The\tD (Capo 2)\t\t" + kSongs +
                           "/a.cho\n"
                           "Beta, Bo\tG\tBo\t" +
                           kSongs + "/b.cho\n");
    EXPECT_EQ(run.err, "");

    // The folder may also be named on its own.
    const std::string listed = run.out;
    run = Run({"list", kSongs});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, listed);

    run = Run({"list", "--recurse", "--songs=" + kSongs});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Aardvark\t\t\t" + kSongs +
                           "/sub/a.cho\n"
                           "Alpha, The\tD (Capo 2)\t\t" +
                           kSongs +
                           "/a.cho\n"
                           "Beta, Bo\tG\tBo\t" +
                           kSongs +
                           "/b.cho\n"
                           "Gamma\t\t\t" +
                           kSongs + "/sub/c.cho\n");

    // Danish sorts "Aa" as the last letter of the alphabet.
    run = Run({"list", "--recurse", "--songs=" + kSongs}, "da_DK.UTF-8");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1),
              "Aardvark\t\t\t" + kSongs + "/sub/a.cho\n");
}

TEST_F(CliTest, ExportSongbookAsText)
{
    const TRun run = Run({"export", "--format", "text", "--songs", kSongs, "-o", Out("book.txt"),
                          (kData / "book.sgb").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Out("book.txt")), ReadBytes(kData / "book.expected.txt"));
    // The song that is not in the folder is named, and the export goes on.
    EXPECT_NE(run.err.find("missing.cho"), std::string::npos);
}

TEST_F(CliTest, ExportResolvesToTheFirstSongInListOrder)
{
    const TRun run =
        Run({"export", "--songs", kSongs, "--recurse", "-o", Out("book.txt"), (kData / "book.sgb").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Out("book.txt")).substr(0, 11), "\xEF\xBB\xBF"
                                                        "Aardvark");

    // Where "Aardvark" sorts last, the songs folder's own a.cho comes first.
    const TRun danish =
        Run({"export", "--songs", kSongs, "--recurse", "-o", Out("dansk.txt"), (kData / "book.sgb").string()},
            "da_DK.UTF-8");
    EXPECT_EQ(danish.status, 0) << danish.err;
    EXPECT_EQ(ReadBytes(Out("dansk.txt")).substr(0, 12), "\xEF\xBB\xBF"
                                                         "The Alpha");
}

TEST_F(CliTest, ExportSongFilesWithOptions)
{
    const TRun run = Run({"export", "--transpose", "-2", "--toc", "-o", Out("songs.txt"), kSongs + "/b.cho",
                          kSongs + "/a.cho"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(Out("songs.txt")),
              "\xEF\xBB\xBF"
              "\r\n\r\nTable of Contents\r\nBeta, Bo\r\n\r\nAlpha, The\r\n\r\n\r\n\r\n"
              "Beta\r\nArtist: Bo\r\n\r\nF      C \r\nThree  four\r\n\r\n\r\n"
              "The Alpha\r\nCapo 2\r\n\r\nBb  F \r\nOne two\r\n");

    const TRun lyrics = Run({"export", "--no-chords", "-o", Out("lyrics.txt"), kSongs + "/b.cho"});
    EXPECT_EQ(lyrics.status, 0) << lyrics.err;
    EXPECT_EQ(ReadBytes(Out("lyrics.txt")), "\xEF\xBB\xBF"
                                            "Beta\r\nArtist: Bo\r\n\r\nThree four\r\n");
}

// A subfolder that cannot be read is named on standard error, everything
// else is listed, and the status says the listing is incomplete.
TEST_F(CliTest, ListNamesAnUnreadableSubfolderAndGoesOn)
{
    const fs::path songs = mFolder / "songs";
    fs::create_directories(songs / "locked");
    fs::create_directories(songs / "open");
    std::ofstream(songs / "a.cho") << "{title: Alpha}\n";
    std::ofstream(songs / "locked" / "b.cho") << "{title: Beta}\n";
    std::ofstream(songs / "open" / "c.cho") << "{title: Gamma}\n";
    fs::permissions(songs / "locked", fs::perms::none);
    // Root reads folders of any mode: the tool runs as "nobody" then, which
    // needs a home it may write to.
    std::string as;
    if (::geteuid() == 0) {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv to run the tool as another user";
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups env";
        fs::permissions(mFolder / "home", fs::perms::all);
    }
    const TRun run = Run({"list", "--recurse", songs.string()}, "C.UTF-8", as);
    fs::permissions(songs / "locked", fs::perms::owner_all);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, "Alpha\t\t\t" + (songs / "a.cho").string() + "\nGamma\t\t\t" +
                           (songs / "open" / "c.cho").string() + "\n");
    EXPECT_EQ(run.err, "cantabrix: warning: cannot read the folder " + (songs / "locked").string() +
                           ": Permission denied; its songs are not listed\n");
}

TEST_F(CliTest, ExitStatusAndMessages)
{
    struct TCase
    {
        std::vector<std::string> args;
        int status;
        const char* message; // part of the one line on standard error
    };
    const std::string book = (kData / "book.sgb").string();
    const TCase cases[] = {
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"list", "--bogus"}, 2, "unknown option '--bogus'"},
        {{"list", "--songs"}, 2, "--songs needs a folder"},
        {{"list", "--songs", Out("nowhere")}, 1, "songs folder not found"},
        {{"list", kSongs, kSongs}, 2, "unknown option"},
        {{"export", "--format", "bogus", "-o", Out("x"), book}, 2, "unknown format 'bogus'"},
        {{"export", "--songs", kSongs, book}, 2, "no output file"},
        {{"export", "-o", Out("x")}, 2, "no songbook or song file"},
        {{"export", "--transpose", "x", "-o", Out("x"), book}, 2, "--transpose"},
        {{"export", "--songs", kSongs, "-o", Out("x"), Out("absent.sgb")}, 1, "songbook not found"},
        {{"export", "--songs", Out("nowhere"), "-o", Out("x"), book}, 1, "songs folder not found"},
        {{"export", "-o", Out("x"), Out("absent.cho")}, 1, "song file not found"},
        {{"export", "-o", Out("no/such/dir/x.txt"), kSongs + "/a.cho"}, 1, "cannot write"},
        {{"export", "-o", Out("x"), book, kSongs + "/a.cho"}, 2, "on its own"},
        {{"chords", "--guitar"}, 2, "unknown option"},
        {{"settings", "export"}, 2, "no file given"},
        {{"settings", "copy", Out("x")}, 2, "unknown action"},
        {{"settings", "import", Out("absent.reg")}, 1, "not found"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.args);
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
    EXPECT_FALSE(fs::exists(Out("x")));
}

// Only PDF is drawn with Qt, in a program of its own beside the tool: a tool
// copied away from it still writes the other formats itself, and for a PDF
// says what is missing instead of writing nothing silently.
TEST_F(CliTest, ExportWithoutItsProgramSaysWhatIsMissing)
{
    fs::create_directories(mFolder / "bin");
    mProgram = (mFolder / "bin" / "cantabrix").string();
    fs::copy_file(CX_CLI_PATH, mProgram);
    for (const char* format : {"text", "chordpro", "html", "rtf"}) {
        const std::string out = Out(std::string("song.") + format);
        const TRun written = Run({"export", "--format", format, "-o", out, kSongs + "/a.cho"});
        EXPECT_EQ(written.status, 0) << format << ": " << written.err;
        EXPECT_EQ(written.err, "") << format;
        EXPECT_GT(fs::file_size(out), 0u) << format;
    }
    const TRun run = Run({"export", "--format", "pdf", "-o", Out("x.pdf"), kSongs + "/a.cho"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cantabrix-export is missing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((mFolder / "bin").string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Out("x.pdf")));
    // The command line is checked before the export program is looked for.
    EXPECT_EQ(Run({"export", "--format", "pdf", "--paper", "A5", "-o", Out("x.pdf"), kSongs + "/a.cho"}).status, 2);
}

// Qt's remarks about itself (no runtime folder, fonts without some table)
// are not the user's concern: a PDF export that went well prints nothing.
TEST_F(CliTest, PdfExportPrintsNoQtMessages)
{
    const TRun run = Run({"export", "--format", "pdf", "-o", Out("song.pdf"), kSongs + "/a.cho"}, "C.UTF-8",
                         "env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(Out("song.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(CliTest, HelpNamesEveryOption)
{
    const TRun run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"list", "export", "chords", "settings export", "settings import", "--songs",
                               "--recurse", "--no-recurse", "--format", "text", "--transpose", "--no-chords",
                               "--toc", "-o", "--ukulele", "--user", "--help", "--version"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_EQ(Run({"export", "--help"}).status, 0);
}

// The tool reads and writes the same settings store as the main program:
// a settings script loaded by the tool sets the songs folder it lists.
TEST_F(CliTest, SettingsScriptRoundTripAndSongsPath)
{
    std::wstring script = L"Windows Registry Editor Version 5.00\r\n\r\n"
                          L"[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix]\r\n\"Songs Path\"=\"";
    for (char c : kSongs)
        script += static_cast<wchar_t>(static_cast<unsigned char>(c));
    script += L"\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : script) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    std::ofstream(Out("in.reg"), std::ios::binary) << bytes;

    TRun run = Run({"settings", "import", Out("in.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    run = Run({"list"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 11), "Alpha, The\t");

    run = Run({"settings", "export", Out("out.reg")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string exported = ReadBytes(Out("out.reg"));
    EXPECT_EQ(exported.substr(0, 4), std::string("\xFF\xFEW\0", 4));
    EXPECT_NE(exported.find(bytes.substr(bytes.find(std::string("S\0o\0n\0g\0s\0 \0P\0", 14)), 20)),
              std::string::npos);

    std::ofstream(Out("bad.reg")) << "not a settings script\n";
    run = Run({"settings", "import", Out("bad.reg")});
    EXPECT_EQ(run.status, 1);
}

TEST_F(CliTest, ChordTable)
{
    fs::create_directories(mFolder / "home" / "config" / "Quillfen");
    std::ofstream(mFolder / "home" / "config" / "Quillfen" / "chordrc")
        << "{define: Cadd9 base-fret 1 frets x 3 2 0 3 0}\n";

    TRun run = Run({"chords", "--user"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{define: Cadd9 base-fret 1 frets x 3 2 0 3 0}\n");

    run = Run({"chords"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_GT(all.size(), 300u);
    EXPECT_EQ(all.front().rfind("{define: A base-fret 1 frets x 0 2 2 2 0", 0), 0u) << all.front();
    EXPECT_NE(std::find(all.begin(), all.end(), "{define: Cadd9 base-fret 1 frets x 3 2 0 3 0}"), all.end());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
        return a.substr(9, a.find(' ', 9) - 9) < b.substr(9, b.find(' ', 9) - 9);
    }));

    run = Run({"chords", "--ukulele"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("frets"), std::string::npos);
    EXPECT_NE(run.out.find(" u u"), std::string::npos);
    EXPECT_EQ(Run({"chords", "--ukulele", "--user"}).out, "");
}

// The bundled examples: every song is listed, and the demo songbook exports
// without a single reader warning (undefined chord, bad directive).
TEST_F(CliTest, ExamplesReadCleanly)
{
    const std::string script = std::string("\xFF\xFE") + [] {
        const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\SOFTWARE\\Quillfen\\Cantabrix]\r\n"
                                 "\"Debug Output Errors\"=\"yes\"\r\n";
        std::string bytes;
        for (char c : text) {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        return bytes;
    }();
    std::ofstream(Out("debug.reg"), std::ios::binary) << script;
    ASSERT_EQ(Run({"settings", "import", Out("debug.reg")}).status, 0);

    const std::string examples = std::string(CX_SOURCE_DIR) + "/examples";
    TRun run = Run({"list", "--songs", examples + "/songs"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_GE(std::count(run.out.begin(), run.out.end(), '\n'), 10);
    EXPECT_NE(run.out.find("Fr\xC3\xA8re Jacques"), std::string::npos); // the UTF-16 file

    run = Run({"export", "--songs", examples + "/songs", "-o", Out("demo.txt"), examples + "/demo.sgb"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_GT(fs::file_size(Out("demo.txt")), 5000u);
}

} // namespace

// Every warning at its line and column, in the form editors jump to; the
// status tells clean songs, warnings and files that cannot be read apart.
TEST_F(CliTest, CheckPrintsWarningsWhereTheyArise)
{
    const fs::path songs = mFolder / "songs";
    fs::create_directories(songs / "sub");
    std::ofstream(songs / "clean.cho") << "{title: Clean}\n[C]la [G]la\n";
    std::ofstream(songs / "faulty.cho", std::ios::binary)
        << "{title: Faulty}\r\n{capo: x}\r\n  [C]la [Xyz]la\r\n{soc}\r\nla\r\n";
    std::ofstream(songs / "sub" / "deep.cho") << "{title: Deep}\n{bogus: 1}\n";
    const std::string clean = (songs / "clean.cho").string();
    const std::string faulty = (songs / "faulty.cho").string();
    const std::string faultyWarnings = faulty + ":2:1: warning: Invalid capo :  x\n" + faulty +
                                       ":3:9: warning: Undefined chord: Xyz\n" + faulty +
                                       ":4:1: warning: Chorus not closed.\n";

    TRun run = Run({"check", clean});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    run = Run({"check", clean, faulty});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, faultyWarnings);

    // A folder: its songs in the order found, subfolders with --recurse.
    run = Run({"check", "--recurse", songs.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, faultyWarnings + (songs / "sub" / "deep.cho").string() +
                           ":2:1: warning: Invalid Directive : [bogus]\n");
    // Without a path: the songs folder.
    EXPECT_EQ(Run({"check", "--songs", songs.string()}).out, faultyWarnings);

    run = Run({"check", faulty, Out("absent.cho")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, faultyWarnings);
    EXPECT_EQ(run.err, "cantabrix: cannot read " + Out("absent.cho") + ": No such file or directory\n");

    EXPECT_EQ(Run({"check", "--bogus"}).status, 2);
    EXPECT_NE(Run({"--help"}).out.find("check [--recurse"), std::string::npos);
}
