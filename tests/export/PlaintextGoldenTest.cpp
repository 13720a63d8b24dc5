// Golden files of the plain-text writer: every folder under
// data/export/plaintext holds song files (*.cho, written in name order), an
// optional settings.txt (name=value lines) and the exact bytes expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "export/SongPlaintexter.h"
#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"

namespace fs = std::filesystem;

namespace {

// The root of the cases. Each folder directly below it becomes one test, so adding a case needs no
// change to the code.
const fs::path kCases = fs::path(TEST_DATA_DIR) / "export" / "plaintext";

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing root makes directory_iterator throw, and plain files beside the case folders are
// passed over.
std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCases))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting keeps the order of the tests the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c". A later line with
// the same name wins, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadSettings(const fs::path& file)
{
    std::map<std::string, std::string> settings;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            settings[line.substr(0, equals)] = line.substr(equals + 1);
    return settings;
}

// One line per line of the file, with CR and non-ASCII bytes made visible,
// so that a diff shows every byte that differs.
std::string Visible(const std::string& bytes)
{
    std::string text;
    // With a signed char, byte E9 would be negative and print as FFFFFFE9. Unsigned, it prints as
    // \xE9.
    for (unsigned char c : bytes) {
        if (c == '\n') {
            // The escape is followed by a real line break, so diff still compares line by line:
            // "A\r\n" shows as A\r\n on one line.
            text += "\\n\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

std::string UnifiedDiff(const std::string& expected, const std::string& actual)
{
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("cx-golden-diff-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // diff reads them.
    std::ofstream(folder / "expected") << Visible(expected);
    std::ofstream(folder / "actual") << Visible(actual);
    std::string diff;
    const std::string command =
        "diff -u '" + (folder / "expected").string() + "' '" + (folder / "actual").string() + "'";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            diff.append(buffer, n);
        ::pclose(pipe);
    }
    fs::remove_all(folder);
    return diff;
}

class PlaintextGoldenTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(PlaintextGoldenTest, MatchesExpectedBytes)
{
    const fs::path folder = kCases / GetParam();
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    bool tableOfContents = false;
    // Settings change a copy of the preferences, so no case affects the next. An unknown name
    // fails the test at once, so a misspelt setting cannot pass unnoticed.
    for (const auto& [name, value] : ReadSettings(folder / "settings.txt")) {
        const bool on = !value.empty() && (value[0] == 'y' || value[0] == 'Y');
        if (name == "autoNumberSongs")
            prefs.autoNumberSongs = on;
        else if (name == "doReMi")
            prefs.doReMi = on;
        else if (name == "printChords")
            prefs.printChords = on;
        else if (name == "songEncoding")
            prefs.songEncoding = DecodeUtf8(value);
        else if (name == "transpose")
            prefs.transpose = static_cast<int8_t>(std::stoi(value));
        else if (name == "toc")
            tableOfContents = on;
        else
            FAIL() << "unknown setting " << name;
    }

    std::vector<fs::path> songs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".cho")
            songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    ASSERT_FALSE(songs.empty());

    const fs::path output = fs::temp_directory_path() / ("cx-golden-" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block destroys the writer before the output is read back.
        TSongPlaintexter writer(TPath(DecodeUtf8(output.string())), prefs);
        ASSERT_TRUE(writer.IsOpen());
        for (const fs::path& song : songs)
            writer.AddSong(TSongFile(TPath(DecodeUtf8(song.string())), prefs));
        if (tableOfContents)
            writer.OutputTableOfContents();
        EXPECT_TRUE(writer.OutputSongs());
        EXPECT_TRUE(writer.Close());
    }
    const std::string actual = ReadBytes(output);
    // Removed before the comparison, so a mismatch leaves no file behind.
    fs::remove(output);
    const std::string expected = ReadBytes(folder / "expected.txt");
    // The message is evaluated only on failure, so diff runs only for a mismatch.
    EXPECT_TRUE(actual == expected) << "output differs from expected.txt:\n" << UnifiedDiff(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaintextGoldenTest, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "two-songs" becomes "two_songs". Folders that differ only in "-"
                             // and "_" would clash.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
