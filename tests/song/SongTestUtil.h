#pragma once

// Helpers of the song reader tests: settings, song files in a temporary
// folder, and walking a song text with the logging visitor.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/Files.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"
#include "tests/song/LoggingVisitor.h"

namespace SongTest {

// The settings as a first run has them (the test main gives every test
// process an empty settings folder).
inline TCXPrefValues DefaultPrefs()
{
    return TSingleton<TCXPrefs>::Instance().Snapshot();
}

// A file in a fresh temporary folder, removed with the object.
class TempFile
{
public:
    explicit TempFile(const std::string& bytes, const std::string& name = "song.cho")
    {
        std::string pattern = TempFolder() + "/cx-song-test-XXXXXX";
        if (char* dir = ::mkdtemp(pattern.data()))
            mFolder = dir;
        mPath = mFolder + "/" + name;
        Write(bytes);
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void Write(const std::string& bytes) const
    {
        std::ofstream out(mPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string& Native() const { return mPath; }
    TPath Path() const { return TPath(DecodeUtf8(mPath)); }

private:
    std::string mFolder;
    std::string mPath;
};

// Walks the song text (UTF-8) once with Output and returns the transcript.
inline std::string Walk(const std::string& text, const TCXPrefValues& prefs, int8_t transposition = 0)
{
    TempFile file(text);
    TSongFile song(file.Path(), prefs);
    song.SetTransposition(transposition);
    LoggingVisitor visitor(prefs);
    song.Output(visitor);
    return visitor.Transcript();
}

} // namespace SongTest
