#pragma once

// TSongPrinter lays songs out on the pages of a drawing surface: the printer,
// a PDF file, the print preview, the mini preview and (through
// TSongPrinterFullScreen) the slides. It is the song reader's visitor: the
// reader reports titles, chords, lyric lines, comments and breaks, and the
// printer places them in cells (one discrete cell or one flowing column of a
// page), moving to the next cell or page when a line does not fit.
//
// The implementation is split by concern:
//   SongPrinter.cpp        construction, fonts, colours, sizes, cells
//   SongPrinterLayout.cpp  chord and lyric lines, wrapping, tabs
//   SongPrinterBlocks.cpp  titles, subtitles, comments, chorus marks, text blocks
//   SongPrinterFlow.cpp    the printing steps, page and cell changes, grids
//   SongPrinterFooter.cpp  footer, page numbers and watermark
//
// Positions are device units of the surface; every float-to-integer
// conversion truncates toward zero.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "prefs/CXPrefs.h"
#include "render/DrawingSurface.h"
#include "render/PrintInfo.h"
#include "render/FooterParser.h"
#include "song/SongOutput.h"

class TSongPrinter : public TSongOutput
{
public:
    // Page layout codes ("Songs per Page").
    enum TLayout : std::int32_t
    {
        kLayoutOneCell = 1,
        kLayoutTwoCells = 2,
        kLayoutFourCells = 4,
        kLayoutOneColumn = 10,
        kLayoutTwoColumns = 20
    };
    // Why NextCell is called: a line did not fit, or a break directive asks.
    enum TCellChange
    {
        kOverflow = 0,
        kExplicit = 1
    };

    struct TSize
    {
        int width = 0;
        int height = 0;
    };

    // A snapshot of the process's settings, or of the given values.
    TSongPrinter();
    explicit TSongPrinter(const TCXPrefValues& prefs);
    ~TSongPrinter() override;

    // --- The song reader's visitor ---
    void AddSong(const TSongFile& song) override;
    void ClearSongs() override;
    int Title(const wchar_t* text) override;
    int Subtitle(const wchar_t* text) override;
    int Chord(const Cantabrix::TChordDef& chord, const wchar_t* lineSoFar) override;
    int BeginChordRow() override;
    int EndChordRow() override;
    int LyricLine(const wchar_t* text) override;
    int Comment(const wchar_t* text) override;
    int GuitarComment(const wchar_t* text) override;
    // {ci} in an italic form of the comment font, {cb} boxed and
    // {highlight} shaded, both as a guitar comment's mark.
    int StyledComment(TCommentStyle style, const wchar_t* text) override;
    int BeginSongBody() override;
    int ChordGrids(const TChordSet& chords) override;
    int StartOfChorus() override;
    int EndOfChorus() override;
    int StartOfTab() override;
    int EndOfTab() override;
    int NewSong() override;
    int ColumnBreak() override;
    int NewPage() override;
    int NewPhysicalPage() override;

    // --- Printing steps, in the order a caller runs them ---
    // 0 when the surface or the print information is missing.
    virtual int BeginDocument(TDrawingSurface* surface, TPrintInfo* info);
    virtual int CountPages(TDrawingSurface* surface, TPrintInfo* info);
    virtual int RenderPages(TDrawingSurface* surface, TPrintInfo* info);
    virtual int EndDocument(TDrawingSurface* surface, TPrintInfo* info);
    // Opens a page if none is, sets the cell rectangle of the current cell
    // index and returns its top.
    virtual int StartCell();
    virtual int EndSong();
    virtual int OpenPage();
    virtual int ClosePage();
    virtual int DrawFooter(const RECT& rect);

    // Element fonts (settings records, lfHeight in tenths of a point) and
    // colours; the slide renderer supplies its own.
    virtual const LOGFONTW* TitleLogFont() const;
    virtual const LOGFONTW* SubtitleLogFont() const;
    virtual const LOGFONTW* NormalLogFont() const;
    virtual const LOGFONTW* ChordLogFont() const;
    virtual const LOGFONTW* CommentLogFont() const;
    virtual const LOGFONTW* GuitarCommentLogFont() const;
    virtual const LOGFONTW* GridLogFont() const;
    virtual const LOGFONTW* TabLogFont() const;
    virtual const LOGFONTW* FooterLogFont() const;
    virtual COLORREF TitleColor() const;
    virtual COLORREF SubtitleColor() const;
    virtual COLORREF NormalColor() const;
    virtual COLORREF ChordColor() const;
    virtual COLORREF CommentColor() const;
    virtual COLORREF GuitarCommentColor() const;
    virtual COLORREF GridColor() const;
    virtual COLORREF TabColor() const;
    virtual COLORREF FooterColor() const;
    // The sheet; a display reports none and gets its printable size.
    virtual TSize PhysicalPageSize() const;
    virtual TSize PrintableSize() const;
    // One tab step in device units.
    virtual int TabWidth() const;
    virtual void DrawWatermark();

    // The record or colour of an element by index (dispatches to the
    // operations above).
    const LOGFONTW* LogFontOf(TFontIndex element) const;
    COLORREF ColorOf(TFontIndex element) const;

    // The clock that date codes of titles, comments and footers read.
    void SetClock(TClock clock) { mClock = std::move(clock); }

    // The mini preview shows pages without footer and watermark.
    void SetNoFooter(bool on) { mNoFooter = on; }
    // Translucent fills (the shaded box mark) and pictures (the watermark).
    // Off selects the plain fallback: a grey outline and no watermark.
    void SetTranslucentGraphics(bool on) { mTranslucentGraphics = on; }
    // A flag another thread may set to stop the printing steps: RenderPages
    // (the counting pass too) looks at it before each song and returns early
    // once it is set.
    void SetAbortFlag(const std::atomic<bool>* abort) { mAbort = abort; }
    bool Aborted() const { return mAbort && mAbort->load(std::memory_order_relaxed); }

    // Where the layout stands (for the preview, the slides and tests).
    const RECT& Cell() const { return mCell; }
    std::int32_t Y() const { return mY; }
    std::int32_t PageNumber() const { return mPageNumber; }
    std::uint8_t CellIndex() const { return mCellIndex; }
    std::int32_t TotalPages() const { return mTotalPages; }
    const std::vector<std::unique_ptr<TSongFileTOC>>& Songs() const { return mSongs; }

protected:
    // One chord of the pending chord line.
    struct TChordSegment
    {
        std::wstring chord;    // display name
        std::wstring prefix;   // the line's text up to the chord
        std::wstring syllable; // text between the previous chord and this one
        std::uint32_t position = 0;
        std::uint32_t syllableLength = 0;
        std::int32_t syllableWidth = 0;
        std::int32_t x = 0; // offset from the start of the line
        std::int32_t prefixWidth = 0;
        std::int32_t chordWidth = 0;
        bool needsRoom = false; // wider than the syllable under it plus the minimum gap
    };

    // How one text line is drawn.
    struct TLineStyle
    {
        TFontHandle font;
        COLORREF color = 0;
        int ascent = 0;
        int height = 0;
        float spacing = 1.0f;
    };

    // A line of an element at the given spacing, from the measured metrics.
    TLineStyle StyleOf(TFontIndex element, float spacing) const;
    bool IsFlowing() const { return songsPerPage == kLayoutOneColumn || songsPerPage == kLayoutTwoColumns; }
    bool IsPageFull() const;
    // The y advance and the baseline of a line placed at y.
    static int Advance(const TLineStyle& style);
    static int Baseline(int y, const TLineStyle& style);

    // Fonts of BeginDocument: creates the eight element fonts for the surface
    // and measures them.
    void CreateFonts();
    void DeleteFonts();
    TFontHandle MakeFont(const LOGFONTW& tenthsRecord) const;

    // --- Line layout (SongPrinterLayout.cpp) ---
    // Places one line: the pending chords over it, or the text alone.
    // Returns 2, or what NextCell returned when the line had to move and
    // could not.
    int EmitTextLine(const std::wstring& text, const TLineStyle& style);
    // Lays out pending chords without lyrics (a chord row of its own).
    int EmitPendingChordsAlone();
    // The y cursor after the line; draws only when asked.
    int LayOutPlainLine(const std::wstring& text, const TLineStyle& style, bool draw);
    int LayOutChordLine(const std::wstring& text, const TLineStyle& style);
    void MeasureChordSegments(std::wstring& z, const TLineStyle& style, int minimumGap);
    void MakeRoomForChords(std::wstring& z, const TLineStyle& style, int minimumGap);
    int DrawChordLines(std::wstring& z, const TLineStyle& style, int chordAdvance);
    // Width with tabs expanded, in the selected font.
    int MeasureText(std::wstring_view text) const;
    // Draws at the baseline with tabs expanded, in the selected font.
    void DrawTabbedText(int x, int baseline, std::wstring_view text) const;
    // Where a tab that follows a piece of the given width takes the text.
    int TabAdvance(int pieceWidth) const;
    bool Drawing() const { return !mSkipDrawing; }

    // --- Page flow (SongPrinterFlow.cpp) ---
    int NextCell(TCellChange mode);
    TSongFileTOC* CurrentEntry() const;
    bool IsLastEntry() const;

    // --- Song blocks (SongPrinterBlocks.cpp) ---
    enum TBlockAlign
    {
        kBlockLeft,
        kBlockCentre,
        kBlockRight
    };
    // A title or subtitle line (element kFontTitle or kFontSubtitle).
    int DrawTitleLine(const std::wstring& text, TFontIndex element);
    // Undoes nothing itself: callers take back their own indent first.
    int DrawMark(POINT topLeft, POINT bottomRight, int style, int lineHeight);
    // Splits text into lines inside rect in the selected font. lines empty:
    // measures only (fills lines, shrinks rect to the text); lines filled:
    // draws those; nullptr: splits and draws. Returns the baseline after the
    // last line drawn (the first baseline when measuring).
    int DrawTextBlock(const std::wstring& text, RECT& rect, std::vector<std::wstring>* lines,
                      int firstBaseline, TBlockAlign align, int lineHeight);
    // How far a mark style moves the marked text to the right.
    int MarkIndent(int style) const;
    // A comment line in the element's font inside a mark of the given style.
    int MarkedComment(const wchar_t* text, TFontIndex element, int style);
    // A comment's format codes expanded into one line ("Parse Comments").
    std::wstring ExpandComment(const std::wstring& text) const;
    // The sheet's left and right margin edges in device units.
    void MarginEdges(int& left, int& right) const;

    // --- Page flow (SongPrinterFlow.cpp), continued ---
    // Lays out pending chords alone and closes a chorus that has content.
    int FlushChordLine();
    void WriteTableOfContents();
    // A print range was given and this is neither a preview nor the counting
    // pass.
    bool RangeApplies() const;

    // --- Footer (SongPrinterFooter.cpp) ---
    int FinishPage();
    void SetPageNumbers(TFooterParser& parser) const;
    // Layouts 2 and 4 number each cell as a page unless "Number Physical
    // Pages Only" is on.
    bool CellsNumbered() const;
    std::int32_t CellNumber(std::int32_t page, std::int32_t cell) const;
    std::int32_t StartNumber(const TSongFileTOC& entry) const;

    // The caller's surface and print information, kept from BeginDocument.
    TDrawingSurface* mSurface = nullptr;
    TPrintInfo* mInfo = nullptr;

    // The page.
    std::int32_t mPageNumber = 1;
    std::uint8_t mCellIndex = 0;
    RECT mCell{};
    std::int32_t mY = 0;
    bool mPageOpen = false;
    bool mFreshCell = false;
    bool mSkipDrawing = false;
    bool mCountingPass = false;

    // Element fonts and their measured metrics; the grid font is made on
    // demand at the size the grids need.
    TFontHandle mFonts[kFontCount];
    TFontHandle mItalicCommentFont; // for {ci}, made with the element fonts
    std::uint16_t mAscent[kFontCount] = {};
    std::uint16_t mLineHeight[kFontCount] = {};
    std::int32_t mGridFontSize = 0; // tenths of a point

    // Layout switches (construction; the PraiseCharts style and the slides
    // change them).
    std::wstring mSpacer;
    std::int32_t mOverflowTitle = kOverflowTitleNone;
    bool mRepeatHeader = false;
    bool mFullWidthTitles = false;
    bool mCentredGridRows = true;
    bool mSecondColumnSpacing = true;

    // Line layout.
    std::deque<TChordSegment> mPendingChords;
    bool mPendingLineEnd = false;
    bool mInTab = false;

    // Chorus and guitar-comment marks.
    bool mInChorus = false;
    bool mChorusJustStarted = false;
    bool mChorusBeginsWithChords = false;
    POINT mMarkTopLeft{};

    // Songbook and page flow.
    std::vector<std::unique_ptr<TSongFileTOC>> mSongs;
    std::size_t mCurrent = 0; // index into mSongs; mSongs.size() when none
    std::vector<TSongFileTOC*> mTocList;
    bool mSongSuspended = false;
    bool mSongEnded = false;
    bool mStopAfterPage = false;
    bool mStopAfterSong = false;
    std::int32_t mTotalPages = 0;
    std::int32_t mLastFooted = 0;
    bool mNoFooter = false;
    const std::atomic<bool>* mAbort = nullptr;
    bool mTranslucentGraphics = true;

    // The chorus mark's indent of the cell's left edge, and the edge it
    // produced (a new cell has another edge and no indent to take back).
    std::int32_t mChorusIndent = 0;
    std::int32_t mChorusIndentedLeft = 0;
    // NextCell calls in progress: headings repeated at the top of a new cell
    // do not look for room again.
    int mNextCellDepth = 0;

    TClock mClock;

private:
    void Construct();
};
