// Display title, artist text and sort title: the texts the song list shows
// and orders by.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Codepage.h"
#include "prefs/CXPrefs.h"
#include "song/SongFile.h"
#include "song/SongTitles.h"

namespace {

// One row holds the input for all three text functions and the two results expected from them. The
// strings are kept apart because the sort title is built from the display title and not from the
// raw fields.
struct TTitleCase
{
    const wchar_t* title;
    const wchar_t* subtitle;
    std::vector<std::wstring> artists;
    bool reorder;
    const wchar_t* display;
    const wchar_t* sort;
};

// Empty, but needed to give TEST_P its parameter type. The plain TEST cases of the same name do
// not derive from it.
class TitlesTest : public ::testing::TestWithParam<TTitleCase>
{
};

// Follows the chain the song list uses: artists are joined first, that text goes into the display
// title, and both go into the sort title.
TEST_P(TitlesTest, DisplayAndSortTitle)
{
    const TTitleCase& c = GetParam();
    const std::wstring artists = MakeArtistText(c.artists);
    const std::wstring display = MakeDisplayTitle(c.title, c.subtitle, artists, c.reorder);
    EXPECT_EQ(display, c.display);
    // The sort title is the display title without its punctuation, with the artist text added
    // directly behind it. "Anthem (Live), Ann" becomes "Anthem Live Ann" and then "Anthem Live
    // AnnAnn"; the doubled name is expected.
    EXPECT_EQ(MakeSortTitle(display, artists), c.sort);
}

// An article moves in whatever case it is written and comes back capitalized, so "THE END" gives
// "END, The". It needs a word after it: "Theme", "Anne" and a lone "A" stay. A tab turns into a
// space in the display title but survives in the artist text added to the sort title.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitlesTest,
    ::testing::Values(
        TTitleCase{L"The Water Is Wide", L"", {}, true, L"Water Is Wide, The", L"Water Is Wide The"},
        TTitleCase{L"a Mighty Fortress", L"", {}, true, L"Mighty Fortress, A", L"Mighty Fortress A"},
        TTitleCase{L"An Apple a Day", L"", {}, true, L"Apple a Day, An", L"Apple a Day An"},
        TTitleCase{L"THE END", L"", {}, true, L"END, The", L"END The"},
        TTitleCase{L"Theme", L"", {}, true, L"Theme", L"Theme"},
        TTitleCase{L"Anne", L"", {}, true, L"Anne", L"Anne"}, TTitleCase{L"A", L"", {}, true, L"A", L"A"},
        TTitleCase{L"The Rose", L"", {}, false, L"The Rose", L"The Rose"},
        // Only one article moves.
        TTitleCase{L"The A Team", L"", {}, true, L"A Team, The", L"A Team The"},
        TTitleCase{L"Anthem", L"Live", {L"Ann"}, true, L"Anthem (Live), Ann", L"Anthem Live AnnAnn"},
        TTitleCase{L"Song", L"", {L"A", L"B"}, true, L"Song, A, B", L"Song A BA B"},
        TTitleCase{L"Tab\there", L"", {L"x\ty"}, true, L"Tab here, x y", L"Tab here x yx\ty"},
        TTitleCase{L"Frère Jacques",
                   L"Are You Sleeping?",
                   {L"Traditionnel"},
                   true,
                   L"Frère Jacques (Are You Sleeping?), Traditionnel",
                   L"Frère Jacques Are You Sleeping TraditionnelTraditionnel"},
        TTitleCase{L"", L"", {}, true, L"", L""}));

TEST(TitlesTest, ArtistTextJoinsWithCommaAndSpace)
{
    EXPECT_EQ(MakeArtistText({}), L"");
    EXPECT_EQ(MakeArtistText({L"A"}), L"A");
    // An empty artist keeps its place and its separators.
    EXPECT_EQ(MakeArtistText({L"A", L"", L"C"}), L"A, , C");
}

// The display title lives in a buffer of 256 characters: long titles and long
// appended texts are cut there, never beyond.
TEST(TitlesTest, LongTextsAreCutAtTheBuffer)
{
    // The title alone overfills the buffer, so neither the subtitle nor the artist leaves a trace.
    const std::wstring longTitle(300, L'x');
    EXPECT_EQ(MakeDisplayTitle(longTitle, L"sub", L"artist", true), std::wstring(kDisplayTitleMax, L'x'));

    // Moving the article turns 256 characters into 257: 252 letters and the five of ", The". The
    // end of the article has to go, and no letter before it.
    const std::wstring theTitle = L"The " + std::wstring(252, L'y');
    const std::wstring display = MakeDisplayTitle(theTitle, L"", L"", true);
    EXPECT_EQ(display.size(), kDisplayTitleMax);
    EXPECT_EQ(display, (std::wstring(252, L'y') + L", The").substr(0, kDisplayTitleMax));

    // Here the appended text is too long. The title and its separator, seven characters, stay
    // whole and the artist is cut.
    const std::wstring withArtist = MakeDisplayTitle(L"Short", L"", std::wstring(400, L'a'), true);
    EXPECT_EQ(withArtist.size(), kDisplayTitleMax);
    EXPECT_EQ(withArtist.substr(0, 7), L"Short, ");
}

// The texts of a song come from what the reader gathered: the last title and
// every artist in file order.
TEST(TitlesTest, SongTextsFromTheFile)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cx-titles-" + std::to_string(::getpid()) + ".cho");
    {
        // The inner block closes the stream, so the whole text is in the file before TSongFile
        // reads it.
        std::ofstream out(file, std::ios::binary);
        out << "{title: First}\n{title: The Second}\n{artist: A}\n{artist: B}\n{subtitle: Sub}\nla\n";
    }
    TCXPrefValues prefs = TSingleton<TCXPrefs>::Instance().Snapshot();
    prefs.reorderTitlesAAnThe = true;
    const TSongFile song(TPath(DecodeUtf8(file.string())), prefs);
    EXPECT_EQ(ArtistText(song), L"A, B");
    // The article moves within the title before the rest is appended, so ", The" stands in front
    // of the subtitle and not at the end.
    EXPECT_EQ(DisplayTitle(song, prefs), L"Second, The (Sub), A, B");
    EXPECT_EQ(SortTitle(song, prefs), L"Second The Sub A BA B");
    // The same song gives another title once the setting changes, without being read again: the
    // title is made from the preferences passed in the call.
    prefs.reorderTitlesAAnThe = false;
    EXPECT_EQ(DisplayTitle(song, prefs), L"The Second (Sub), A, B");
    // Failed expectations do not end the test, so the file is also removed after them.
    std::filesystem::remove(file);
}

} // namespace
