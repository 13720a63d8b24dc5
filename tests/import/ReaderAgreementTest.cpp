// The importer decides "has a title of its own" without the song reader; the
// two must agree, or a source would get a second title (or none).
#include "import/SourceText.h"

#include "platform/Codepage.h"
#include "platform/Path.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes each text to a scratch file, loads it through TSongFile and expects SongTextHasTitle to
// say yes exactly when the loaded song has a non-empty title. The table holds no expected answers,
// so a text belongs here whichever way the two sides decide, as long as they decide alike.
TEST(ReaderAgreementTest, TitleOfItsOwn)
{
    const std::wstring texts[] = {
        L"{title: X}\n",
        L"{TITLE: X}\n",
        L"{t:X}\n",
        L"{ti: X}\n",
        L"{title: X]\n",
        L"\uFEFF{title: X}\n",
        L"{c: x}{title: Y}\n",
        L"Verse\n{meta: title X}\n",
        L"{titles: X}\n",
        L"{title : X}\n",
        L"{subtitle: X}\n",
        L"{meta: title}\n",
        L"{title:}\n",
        L"{title:   }\n",
        L"{title: X\n",
        L"{title: A}\n{title:}\n",
        L"# {title: X}\n",
        L" # {title: X}\n",
        L"[C{title: X}]\n",
        L"{sot}\n[{title: X}\n",
        L"{sot}\n# {title: X}\n",
        L"{sot}\n{eot}\n# {title: X}\n",
        L"C  G\nHello\n",
    };
    const char* home = std::getenv("CANTABRIX_HOME");
    const fs::path file = fs::path(home ? home : "/tmp") / "agreement.txt";
    TCXPrefValues prefs;
    prefs.songEncoding = L"UTF-8";
    for (const std::wstring& text : texts) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before TSongFile opens it. Truncating keeps the tail of a longer earlier text
        // out.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << EncodeUtf8(text);
        const TSongFile song(TPath(file.wstring()), prefs);
        EXPECT_EQ(SongTextHasTitle(text), !song.Title().empty()) << ::testing::PrintToString(text);
    }
    fs::remove(file);
}

} // namespace
