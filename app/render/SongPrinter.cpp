/*
 * Prepares what is needed to lay songs out on paper: the song list, the fonts with their measured
 * heights, and the rectangle of the cell being filled. The settings supply fonts, colours and
 * spacing, and the current surface supplies resolution and page size. CreateFonts has to run with
 * a surface set before line styles are asked for, because StyleOf only reads what was measured
 * there. StartCell then opens a page if necessary, works out the cell and sets the y cursor.
 * During the counting pass it also notes where each song begins.
 */
#include "render/SongPrinter.h"

#include <algorithm>

// Both constructors end in Construct, which can read the settings because the base class is
// complete by then.
TSongPrinter::TSongPrinter()
{
    Construct();
}

TSongPrinter::TSongPrinter(const TCXPrefValues& prefs) : TSongOutput(prefs)
{
    Construct();
}

TSongPrinter::~TSongPrinter() = default;

void TSongPrinter::Construct()
{
    // The base class has copied the layout code, the margins, the contents
    // flag and "Do Re Mi" from the snapshot.
    mSpacer.assign(Prefs().chordSpacingBetweenSpacerLength, L' ');
    mOverflowTitle = Prefs().printOverflowTitle;
    // Comes after the plain settings because it overrides some of them: this style fixes the
    // two-column layout and the large overflow title whatever the user chose for these.
    if (Prefs().printLikePraiseCharts) {
        songsPerPage = kLayoutTwoColumns;
        mRepeatHeader = true;
        mFullWidthTitles = true;
        mCentredGridRows = false;
        mSecondColumnSpacing = false;
        mOverflowTitle = kOverflowTitleLarge;
    }
}

// Stores an own copy of the song. Entries are held by pointer, so their addresses stay the same
// while the list grows. Adding also moves the current position back to the first song.
void TSongPrinter::AddSong(const TSongFile& song)
{
    mSongs.push_back(std::make_unique<TSongFileTOC>(song));
    mCurrent = 0;
}

// Empties the contents list together with the songs and resets the index, so CurrentEntry gives
// null until a song is added.
void TSongPrinter::ClearSongs()
{
    mTocList.clear();
    mSongs.clear();
    mCurrent = 0;
}

// Null when the list is empty or the index has run past its end, so callers have to test the
// result.
TSongFileTOC* TSongPrinter::CurrentEntry() const
{
    return mCurrent < mSongs.size() ? mSongs[mCurrent].get() : nullptr;
}

bool TSongPrinter::IsLastEntry() const
{
    // Adding to the index instead of subtracting from the size keeps an empty list from wrapping
    // round; it counts as being at the last entry. With three songs this is true from index 2 on.
    return mCurrent + 1 >= mSongs.size();
}

// --- Fonts and colours ---

const LOGFONTW* TSongPrinter::TitleLogFont() const
{
    // This and the getters below point into the settings, not at a copy. The caller must not free
    // the record and should copy it before changing it.
    return &Prefs().printerFonts[kFontTitle];
}
const LOGFONTW* TSongPrinter::SubtitleLogFont() const
{
    return &Prefs().printerFonts[kFontSubtitle];
}
const LOGFONTW* TSongPrinter::NormalLogFont() const
{
    return &Prefs().printerFonts[kFontNormal];
}
const LOGFONTW* TSongPrinter::ChordLogFont() const
{
    return &Prefs().printerFonts[kFontChord];
}
const LOGFONTW* TSongPrinter::CommentLogFont() const
{
    return &Prefs().printerFonts[kFontComment];
}
const LOGFONTW* TSongPrinter::GuitarCommentLogFont() const
{
    return &Prefs().printerFonts[kFontGuitarComment];
}
const LOGFONTW* TSongPrinter::GridLogFont() const
{
    return &Prefs().printerFonts[kFontGrid];
}
const LOGFONTW* TSongPrinter::TabLogFont() const
{
    return &Prefs().printerFonts[kFontTab];
}
const LOGFONTW* TSongPrinter::FooterLogFont() const
{
    return &Prefs().printerFonts[kFontFooter];
}

// Colours are stored under the same element index as the fonts, so an element's font and colour
// are looked up alike.
COLORREF TSongPrinter::TitleColor() const
{
    return Prefs().printerColors[kFontTitle];
}
COLORREF TSongPrinter::SubtitleColor() const
{
    return Prefs().printerColors[kFontSubtitle];
}
COLORREF TSongPrinter::NormalColor() const
{
    return Prefs().printerColors[kFontNormal];
}
COLORREF TSongPrinter::ChordColor() const
{
    return Prefs().printerColors[kFontChord];
}
COLORREF TSongPrinter::CommentColor() const
{
    return Prefs().printerColors[kFontComment];
}
COLORREF TSongPrinter::GuitarCommentColor() const
{
    return Prefs().printerColors[kFontGuitarComment];
}
COLORREF TSongPrinter::GridColor() const
{
    return Prefs().printerColors[kFontGrid];
}
COLORREF TSongPrinter::TabColor() const
{
    return Prefs().printerColors[kFontTab];
}
COLORREF TSongPrinter::FooterColor() const
{
    return Prefs().printerColors[kFontFooter];
}

// Turns an element index into a call of the matching getter. An index without a font gives null,
// which CreateFonts checks for before using the record.
const LOGFONTW* TSongPrinter::LogFontOf(TFontIndex element) const
{
    switch (element) {
    case kFontTitle:
        return TitleLogFont();
    case kFontSubtitle:
        return SubtitleLogFont();
    case kFontNormal:
        return NormalLogFont();
    case kFontChord:
        return ChordLogFont();
    case kFontComment:
        return CommentLogFont();
    case kFontGuitarComment:
        return GuitarCommentLogFont();
    case kFontGrid:
        return GridLogFont();
    case kFontTab:
        return TabLogFont();
    case kFontFooter:
        return FooterLogFont();
    default:
        return nullptr;
    }
}

COLORREF TSongPrinter::ColorOf(TFontIndex element) const
{
    switch (element) {
    case kFontTitle:
        return TitleColor();
    case kFontSubtitle:
        return SubtitleColor();
    case kFontNormal:
        return NormalColor();
    case kFontChord:
        return ChordColor();
    case kFontComment:
        return CommentColor();
    case kFontGuitarComment:
        return GuitarCommentColor();
    case kFontGrid:
        return GridColor();
    case kFontTab:
        return TabColor();
    case kFontFooter:
        return FooterColor();
    default:
        // An element without a colour of its own gets 0, which is black.
        return 0;
    }
}

TFontHandle TSongPrinter::MakeFont(const LOGFONTW& tenthsRecord) const
{
    // Without a surface there is no resolution to scale the font to, so the handle is null.
    return mSurface ? mSurface->CreatePointFont(tenthsRecord) : nullptr;
}

// Makes the document's fonts, measures them on the surface and resets the cell state for a new
// run. It does nothing without a surface. The grid font is in neither list, so its handle and
// heights are not set here.
void TSongPrinter::CreateFonts()
{
    static constexpr TFontIndex kMadeByDocument[] = {kFontTitle, kFontSubtitle, kFontNormal,
                                                     kFontChord, kFontComment,  kFontGuitarComment,
                                                     kFontTab,   kFontFooter};
    // The same eight elements as above in another order; an element added to one list belongs in
    // the other too, or it would have a font without heights.
    static constexpr TFontIndex kMeasureOrder[] = {kFontNormal, kFontTitle,   kFontSubtitle,
                                                   kFontChord,  kFontComment, kFontGuitarComment,
                                                   kFontTab,    kFontFooter};
    if (!mSurface)
        return;
    for (TFontIndex element : kMadeByDocument) {
        const LOGFONTW* record = LogFontOf(element);
        mFonts[element] = record ? MakeFont(*record) : nullptr;
    }
    if (const LOGFONTW* record = LogFontOf(kFontComment)) {
        // Works on a copy, so the comment font in the settings stays upright. The italic variant
        // is not measured separately.
        LOGFONTW italic = *record;
        italic.lfItalic = 1;
        mItalicCommentFont = MakeFont(italic);
    }
    // Measuring selects one font after another, so the surface's own choice is remembered and put
    // back after the loop.
    const TFontHandle previous = mSurface->CurrentFont();
    for (TFontIndex element : kMeasureOrder) {
        mSurface->SelectFont(mFonts[element]);
        const TTextMetrics metrics = mSurface->TextMetrics();
        // The line height includes the external leading: ascent 8, descent 2 and leading 1 make
        // 11.
        const int height = metrics.ascent + metrics.descent + metrics.externalLeading;
        // Clamped before narrowing, because a value outside 16 bits would otherwise wrap: -1 is
        // stored as 0, not as 65535.
        mAscent[element] = std::uint16_t(std::clamp(metrics.ascent, 0, 0xFFFF));
        mLineHeight[element] = std::uint16_t(std::clamp(height, 0, 0xFFFF));
    }
    mSurface->SelectFont(previous);
    // Makes the next StartCell begin at the top of its cell and, with no song suspended, clear the
    // chorus and tab state.
    mFreshCell = true;
    mSongSuspended = false;
    mGridFontSize = 0;
}

// Gives up the handles only. The measured ascents and line heights stay until CreateFonts runs
// again.
void TSongPrinter::DeleteFonts()
{
    for (TFontHandle& font : mFonts)
        font.reset();
    mItalicCommentFont.reset();
    mGridFontSize = 0;
}

// Bundles the values CreateFonts stored with the element's colour. The spacing is a factor on the
// line height, where 1 adds nothing.
TSongPrinter::TLineStyle TSongPrinter::StyleOf(TFontIndex element, float spacing) const
{
    TLineStyle style;
    style.font = mFonts[element];
    style.color = ColorOf(element);
    style.ascent = mAscent[element];
    style.height = mLineHeight[element];
    style.spacing = spacing;
    return style;
}

// The extra spacing of a line goes above its text.
int TSongPrinter::Advance(const TLineStyle& style)
{
    // Cuts off the fraction: a height of 15 at spacing 1.5 gives 22.5 and advances by 22.
    return int(float(style.height) * style.spacing);
}

int TSongPrinter::Baseline(int y, const TLineStyle& style)
{
    // Goes to the bottom of the advance, back up by the plain line height, then down by the
    // ascent. With y 100, height 20, ascent 16 and spacing 1.5 this is 100 + 30 - 20 + 16 = 126,
    // against 116 at spacing 1.
    return y + Advance(style) - style.height + style.ascent;
}

// --- Sizes ---

TSongPrinter::TSize TSongPrinter::PhysicalPageSize() const
{
    if (!mSurface)
        return {};
    const TDeviceCaps caps = mSurface->DeviceCaps();
    // A device that reports no physical size is treated as if its printable area were the whole
    // sheet.
    if (caps.physicalWidth == 0 && caps.physicalHeight == 0)
        return {caps.horzRes, caps.vertRes};
    return {caps.physicalWidth, caps.physicalHeight};
}

TSongPrinter::TSize TSongPrinter::PrintableSize() const
{
    if (!mSurface)
        return {};
    const TDeviceCaps caps = mSurface->DeviceCaps();
    return {caps.horzRes, caps.vertRes};
}

// Converts the setting from inches to device units: 0.5 inch at 600 dots per inch is 300. Without
// a surface 72 dots per inch are assumed.
int TSongPrinter::TabWidth() const
{
    const int dpi = mSurface ? mSurface->DeviceCaps().logPixelsX : 72;
    return int(Prefs().tabCharsInches * float(dpi));
}

// --- Cells ---

bool TSongPrinter::IsPageFull() const
{
    // The layout code is either the number of cells or ten times the number of columns: code 4 is
    // full at index 4, code 20 at index 2. The test is for equality, so it has to be made each
    // time the index moves on.
    return mCellIndex == songsPerPage || mCellIndex * 10 == songsPerPage;
}

// Computes the rectangle for mCellIndex on the current page and prepares the cursor and the song
// state for it. Without a surface the previous rectangle is kept.
int TSongPrinter::StartCell()
{
    if (!mPageOpen)
        OpenPage();
    if (!mSurface)
        return mCell.top;

    const TDeviceCaps caps = mSurface->DeviceCaps();
    const int lx = caps.logPixelsX;
    const int ly = caps.logPixelsY;
    const TSize physical = PhysicalPageSize();
    const TSize printable = PrintableSize();
    const int ox = caps.physicalOffsetX;
    const int oy = caps.physicalOffsetY;
    const float s = Prefs().columnSpacingInches;
    const float s2 = Prefs().columnSpacing2ndInches;

    // Device coordinates begin at the edge of the printable area, while margins count from the
    // edge of the sheet, so the offset is taken off. A half-inch margin at 600 dots per inch with
    // an offset of 100 gives 300 - 100 = 200.
    const int top0 = int(marginTop * float(ly)) - oy;
    const int bottom0 = physical.height - int(marginBottom * float(ly)) - oy;
    const int left0 = int(marginLeft * float(lx)) - ox;
    const int right0 = physical.width - int(marginRight * float(lx)) - ox;
    // The gap between cells is centred on the printable area, not between
    // the margins.
    const int gapX = int(s * float(lx));
    const int gapY = int(s * float(ly));
    // With a printable width of 4900 and a gap of 300, the left half ends at 2300 and the right
    // half starts at 2600.
    const int splitX = (printable.width - gapX) / 2;
    const int rightHalf = (gapX + printable.width) / 2;
    const int splitY = (printable.height - gapY) / 2;
    const int lowerHalf = (gapY + printable.height) / 2;

    auto set = [this](int left, int top, int right, int bottom) {
        mCell.left = left;
        mCell.top = top;
        mCell.right = right;
        mCell.bottom = bottom;
    };
    switch (songsPerPage) {
    case kLayoutOneCell:
    case kLayoutOneColumn:
        set(left0, top0, right0, bottom0);
        break;
    case kLayoutTwoCells:
    case kLayoutTwoColumns:
        if (mCellIndex == 0) {
            set(left0, top0, splitX, bottom0);
        } else if (mCellIndex == 1) {
            // The additional spacing applies to two separate cells only, not to flowing columns.
            // It moves the left edge of the second cell and so makes that cell narrower.
            const int extra =
                songsPerPage == kLayoutTwoCells && mSecondColumnSpacing ? int(s2 * float(lx)) : 0;
            set(rightHalf + extra, top0, right0, bottom0);
        }
        break;
    case kLayoutFourCells:
        // Cells fill in reading order: top left, top right, bottom left, bottom right.
        switch (mCellIndex) {
        case 0:
            set(left0, top0, splitX, splitY);
            break;
        case 1:
            set(rightHalf, top0, right0, splitY);
            break;
        case 2:
            set(left0, lowerHalf, splitX, bottom0);
            break;
        case 3:
            set(rightHalf, lowerHalf, right0, bottom0);
            break;
        default:
            break;
        }
        break;
    default:
        break; // an unknown layout keeps the rectangle it had
    }

    // Repairs rectangles that extreme margins turn inside out. The left edge is corrected first,
    // since the right is then tested against it: 300 to -50 becomes 0 to -50 and then 0 to the
    // printable width. A left edge that is negative, from a margin smaller than the offset, moves
    // to 0.
    if (mCell.left < 0 || mCell.left >= mCell.right)
        mCell.left = 0;
    if (mCell.top < 0 || mCell.top >= mCell.bottom)
        mCell.top = 0;
    if (mCell.right < mCell.left)
        mCell.right = printable.width;
    if (mCell.bottom < mCell.top)
        mCell.bottom = printable.height;

    // In flowing layouts a song that starts in the middle of a column keeps
    // the y cursor.
    if (!IsFlowing() || mFreshCell)
        mY = mCell.top;
    // A suspended song goes on in the new cell, so an open chorus or tab section must survive the
    // change of cell.
    if (!mSongSuspended) {
        mInChorus = false;
        mInTab = false;
    }
    mFreshCell = false;
    mPendingLineEnd = false;

    if (mCountingPass) {
        // Recorded only while the song has used no cell, so a later cell of a long song does not
        // replace its starting place. PrintSongbook reads these pages for its result.
        if (TSongFileTOC* entry = CurrentEntry(); entry && entry->cellsUsed == 0) {
            entry->startPage = std::uint16_t(mPageNumber);
            entry->startCell = mCellIndex;
        }
    }
    // This is the top of the cell, not the cursor: in a flowing layout mY can already be further
    // down.
    return mCell.top;
}
