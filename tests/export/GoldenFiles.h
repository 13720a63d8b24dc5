#pragma once

// Golden-file cases of the text writers: one folder per case holding song
// files (*.cho, added in name order), an optional settings.txt (name=value
// lines) and the exact bytes expected. A mismatch is shown as a unified diff
// of the two files with line ends and non-ASCII bytes made visible.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace ExportGolden {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The case folders under a writer's folder, in name order.
inline std::vector<std::string> CaseNames(const fs::path& writerFolder)
{
    std::vector<std::string> names;
    if (fs::is_directory(writerFolder))
        for (const fs::directory_entry& entry : fs::directory_iterator(writerFolder))
            if (entry.is_directory())
                names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The case's song files in name order (an expected ChordPro output is none).
inline std::vector<fs::path> SongFiles(const fs::path& caseFolder)
{
    std::vector<fs::path> songs;
    for (const fs::directory_entry& entry : fs::directory_iterator(caseFolder))
        if (entry.path().extension() == ".cho" && entry.path().stem() != "expected")
            songs.push_back(entry.path());
    std::sort(songs.begin(), songs.end());
    return songs;
}

// name=value lines, in file order; lines without "=" are ignored.
inline std::vector<std::pair<std::string, std::string>> ReadSettings(const fs::path& file)
{
    std::vector<std::pair<std::string, std::string>> settings;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            settings.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return settings;
}

inline bool IsYes(const std::string& value)
{
    return !value.empty() && (value[0] == 'y' || value[0] == 'Y');
}

// One line per line of the bytes, CR and bytes outside printable ASCII
// written as escapes, so that a diff shows every byte that differs.
inline std::string Visible(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\n') {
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

inline std::string UnifiedDiff(const std::string& expected, const std::string& actual)
{
    const fs::path folder = fs::temp_directory_path() / ("cx-golden-diff-" + std::to_string(::getpid()));
    fs::create_directories(folder);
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

// A fresh folder under the temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "cx-export-test-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data()))
            mPath = dir;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

} // namespace ExportGolden
