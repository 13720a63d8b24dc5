// The newer directives on slides: styled comments and section labels are
// shown, and a recalled chorus that a slide cuts goes on on the next slide.

#include <gtest/gtest.h>

#include "SlideTestSupport.h"
#include "fullscreen/SlideShow.h"

using namespace SlideTest;

// Builds a song whose recalled chorus doesn't fit on the first slide, walks the show from its
// first slide until the song has ended, and compares the words drawn with the whole song in order.
// A line lost or repeated at the cut would break the comparison.
TEST(SlideDirectives, RecalledChorusAndStyledCommentsAreShown)
{
    const TCXPrefValues prefs = SlidePrefs();
    std::string text =
        "{title: Recall}\n{ci: Softly}\n{cb: Boxed}\n{highlight: Bright}\n{sob: Bridge}\n{soc}\n";
    for (int i = 1; i <= 20; ++i)
        text += "Chorus " + std::to_string(i) + "\n";
    text += "{eoc}\n{eob}\n";
    for (int i = 1; i <= 10; ++i)
        text += "Verse " + std::to_string(i) + "\n";
    text += "{chorus: Again}\nEnd\n";

    TSongFolder folder;
    TSlideShow show(prefs);
    show.AddSong(folder.Song("recall.cho", text, prefs));
    show.Complete(1920, 1080);
    TRecordingSurface surface(Screen1080());

    // Every slide's words, in order, without positions.
    std::vector<std::string> words;
    int slides = 0;
    // The bound of 10 ends the walk even if SongEnded never turns true.
    for (bool first = true; slides < 10; first = false) {
        surface.ClearLog();
        show.Move(first ? TSlideShow::kMoveFirst : TSlideShow::kMoveNext, surface);
        surface.ClearLog();
        show.Render(surface, true);
        ++slides;
        // Cuts after the second space, so "10 20  Softly" leaves " Softly" with its own leading
        // space.
        for (const std::string& line : Texts(surface))
            words.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
        if (show.Renderer().SongEnded())
            break;
    }
    EXPECT_EQ(slides, 2);

    std::vector<std::string> expected = {"Recall", " Softly", " Boxed", " Bright", " Bridge"};
    // The first pass is the chorus as written, followed by the verses; the second is the recall
    // under its label.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            expected.push_back(" Again");
        for (int i = 1; i <= 20; ++i)
            expected.push_back("Chorus " + std::to_string(i));
        if (pass == 0)
            for (int i = 1; i <= 10; ++i)
                expected.push_back("Verse " + std::to_string(i));
    }
    expected.push_back("End");
    EXPECT_EQ(words, expected);
}
