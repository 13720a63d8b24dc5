// The command-line tool's import command and its ChordPro, HTML and RTF
// exports, run as a separate process (the test main's CANTABRIX_HOME is
// inherited, so the user's settings are never touched).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Status stays -1 when the pipe cannot be opened or the program did not exit normally, so it
// cannot be mistaken for one of the exit statuses 0, 1 and 2 that the tests expect.
struct TRun
{
    int status = -1;
    std::string output; // standard output and standard error
};

// Runs the tool through the shell, which splits the arguments, so a caller must put paths and
// values with spaces in single quotes itself. Standard error is folded into the same pipe, and an
// empty output therefore means that no warning was printed either.
TRun Cantabrix(const std::string& arguments)
{
    TRun run;
    const std::string command = std::string("'") + CX_CLI_PATH + "' " + arguments + " 2>&1";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reading to the end before closing lets the tool finish writing; a pipe closed early
        // could end it with a signal instead of its own status.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            run.output.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

class CommandImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "cx-cli-import-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the folder name may be taken from
        // it only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override
    {
        // With an error code, a failed removal throws nothing out of the teardown.
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    // Returns a path in the test's folder, and creates the file only if there are bytes to write
    // or the name contains ".txt". So "empty.txt" becomes an empty file, while "song.cho" without
    // bytes is only a name for the tool to write to.
    std::string File(const std::string& name, const std::string& bytes = {}) const
    {
        const fs::path path = mFolder / name;
        if (!bytes.empty() || name.find(".txt") != std::string::npos)
            std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path mFolder;
};

TEST_F(CommandImportTest, WritesHeadingCommentAndMergedChords)
{
    // D stands in column 8, where "grace" begins, so the merged line is "[G]Amazing [D]grace".
    const std::string in = File("song.txt", "G       D\nAmazing grace\n");
    const std::string out = File("song.cho");
    const TRun run = Cantabrix("import --title 'Grace' --artist Ann --key G --comment 'From memory' "
                               "--comment-before '" +
                               in + "' -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Read(out),
              "\xEF\xBB\xBF{title:Grace}\r\n{key: G}\r\n{artist: Ann}\r\n{comment: From memory}\r\n"
              "[G]Amazing [D]grace\r\n");
}

TEST_F(CommandImportTest, ReportsWhyNothingWasImported)
{
    const std::string out = File("out.cho");
    // The missing path is built by hand because File would create any name with ".txt" in it.
    for (const std::string& in : {File("empty.txt"), (mFolder / "missing.txt").string()}) {
        const TRun run = Cantabrix("import '" + in + "' -o '" + out + "'");
        EXPECT_EQ(run.status, 1) << in;
        EXPECT_NE(run.output.find("nothing imported from " + in + ": "), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(CommandImportTest, WarnsAboutChordLinesOfTheExtendedSet)
{
    // The chord line is the second line, counted from 1, hence "chord line(s) 2" below. Dsus4
    // starts in column 6, as does "there". The warning leaves the status at 0.
    const std::string in = File("song.txt", "Intro\nCmaj7 Dsus4\nHello there world\n");
    const std::string out = File("song.cho");
    const TRun run = Cantabrix("import '" + in + "' -o '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: " + in + ": chord line(s) 2 "), std::string::npos) << run.output;
    EXPECT_NE(Read(out).find("[Cmaj7]Hello [Dsus4]there world\r\n"), std::string::npos) << Read(out);
}

TEST_F(CommandImportTest, UsageErrors)
{
    // The input exists, so status 2 comes from the command line and not from an unreadable file,
    // which gives 1.
    const std::string in = File("song.txt", "x\n");
    const std::string cases[] = {
        "import '" + in + "'",                                  // no output
        "import -o x.cho",                                      // no input
        "import --title",                                       // no value
        "import --bogus '" + in + "' -o x.cho",                 // unknown option
        "export --format text --toc-only -o x.txt '" + in + "'" // text has no contents alone
    };
    for (const std::string& arguments : cases) {
        const TRun run = Cantabrix(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
}

TEST_F(CommandImportTest, ExportsEachWriterFormat)
{
    const std::string song = File("song.cho", "{title: Grace}\n[G]Amazing [D]grace\n");
    struct TFormat
    {
        const char* name;
        const char* start;
    };
    for (const TFormat format :
         {TFormat{"chordpro", "\xEF\xBB\xBF{t:Grace}\r\n"},
          TFormat{"html", "\xEF\xBB\xBF<!DOCTYPE HTML PUBLIC"}, TFormat{"rtf", "{\\rtf1\\ansicpg1252\r\n"}}) {
        const std::string out = File(std::string("out.") + format.name);
        const TRun run = Cantabrix(std::string("export --format ") + format.name + " --toc -o '" + out +
                                   "' '" + song + "'");
        ASSERT_EQ(run.status, 0) << format.name << "\n" << run.output;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(Read(out).rfind(format.start, 0), 0u) << format.name;
    }
    const TRun tocOnly =
        Cantabrix("export --format rtf --toc-only -o '" + File("toc.rtf") + "' '" + song + "'");
    ASSERT_EQ(tocOnly.status, 0) << tocOnly.output;
    const std::string contents = Read(File("toc.rtf"));
    EXPECT_NE(contents.find("Table of Contents"), std::string::npos);
    // The lyrics are searched for, since the title "Grace" may rightly appear in the contents.
    EXPECT_EQ(contents.find("Amazing grace"), std::string::npos) << "no songs after the contents";
}

} // namespace
