#pragma once

// The page renderer configured for slides: its "page" is a picture the size
// of the screen, its margins are percentages of the screen, its fonts and
// colours are the full-screen ones, every song starts on a new slide, and it
// renders one slide per call, remembering where a song was cut so that the
// next call continues it with the chorus and tab state of the cut.
//
// A slide run: RenderSlide for each slide in order. The first call of a run
// begins the document; Restart makes the next call begin again at the first
// song. Stepping through slides without drawing them (to reach a slide, or
// to go back by replaying) asks for a page that no slide has.

#include <cstdint>
#include <map>

#include "render/SongPrinter.h"

class TSongPrinterFullScreen : public TSongPrinter
{
public:
    // The requested (and maximum) page of a slide that is laid out only.
    static constexpr std::uint32_t kNoDrawPage = 0x7fff;

    // A snapshot of the process's settings, or of the given values.
    TSongPrinterFullScreen();
    explicit TSongPrinterFullScreen(const TCXPrefValues& prefs);
    ~TSongPrinterFullScreen() override;

    // --- Overrides of the page renderer ---
    int BeginDocument(TDrawingSurface* surface, TPrintInfo* info) override;
    int RenderPages(TDrawingSurface* surface, TPrintInfo* info) override;
    int EndDocument(TDrawingSurface* surface, TPrintInfo* info) override;
    int DrawFooter(const RECT& rect) override;
    int ColumnBreak() override;
    int StartCell() override;

    const LOGFONTW* TitleLogFont() const override;
    const LOGFONTW* SubtitleLogFont() const override;
    const LOGFONTW* NormalLogFont() const override;
    const LOGFONTW* ChordLogFont() const override;
    const LOGFONTW* CommentLogFont() const override;
    const LOGFONTW* GuitarCommentLogFont() const override;
    const LOGFONTW* GridLogFont() const override;
    const LOGFONTW* TabLogFont() const override;
    const LOGFONTW* FooterLogFont() const override;
    COLORREF TitleColor() const override;
    COLORREF SubtitleColor() const override;
    COLORREF NormalColor() const override;
    COLORREF ChordColor() const override;
    COLORREF CommentColor() const override;
    COLORREF GuitarCommentColor() const override;
    COLORREF GridColor() const override;
    COLORREF TabColor() const override;
    COLORREF FooterColor() const override;
    TSize PhysicalPageSize() const override;
    TSize PrintableSize() const override;
    int TabWidth() const override;

    // --- Slides ---
    void SetSlideSize(int width, int height)
    {
        mSlideWidth = width;
        mSlideHeight = height;
    }
    int SlideWidth() const { return mSlideWidth; }
    int SlideHeight() const { return mSlideHeight; }
    // Margins in inches from the slide size, the margin percentages and the
    // resolution of the surface the slide is drawn on.
    void SetMarginsForSlide(int width, int height, int dpiX, int dpiY);

    // Lays out the next slide on the surface: the rest of a song cut at the
    // end of the previous slide, else the next song (the first one when the
    // run begins). Draws it when the print information asks for page 1.
    // The surface and the print information are used only during the call.
    void RenderSlide(TDrawingSurface& surface, TPrintInfo& info);
    // The next slide begins a new run at the first song.
    void Restart();
    bool Started() const { return mStarted; }
    // The last slide cut its song: the next slide continues it.
    bool SongSuspended() const { return mSongSuspended; }
    bool SongEnded() const { return mSongEnded; }
    // The song the last slide showed (the entry of this renderer's list), or
    // nullptr when the run is past its last song.
    const TSongFileTOC* CurrentSong() const { return CurrentEntry(); }

    // "Auto Fit": the normal font size (tenths of a point) the song of the
    // entry was given, once a slide of it was laid out; 0 before.
    int FittedTenths(std::size_t entry) const;

private:
    void Configure();
    // Gives the song about to start its own size ("Auto Fit").
    void FitCurrentSong();

    bool mStarted = false;
    std::int32_t mSlideWidth = 0;
    std::int32_t mSlideHeight = 0;
    // A slide carries one footer; a cut song's page change would give it a
    // second one over the first.
    bool mFooterDrawn = false;

    bool mFitPending = false;
    // The size the fonts were made at (0: the set size) and the size of each
    // song, kept so that going back does not measure again.
    int mFontTenths = 0;
    std::map<std::size_t, int> mFitBySong;
    LOGFONTW mFitFonts[kFontCount] = {};
};
