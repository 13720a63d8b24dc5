/*
 * Shows a song as it would be laid out on the whole screen, scaled down or up inside a small
 * scrollable canvas. The widget keeps its own copy of the song, while the two scroll bars hold the
 * position; a key, the wheel or a resize acts on the bars, and their value change repaints the
 * canvas. Each paint fetches the settings, offset, page size and scale afresh and passes them to
 * PaintMiniPreview, which draws the frame and runs the song renderer through a scaled painter. The
 * scroll ranges depend on canvas and screen size, so they are recomputed on resize and show.
 */
#include "output/MiniPreview.h"

#include <algorithm>

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "render/MeasureCacheSurface.h"
#include "render/SongPrinter.h"
#include "render/SongbookPainter.h"
#include "render/qt/QtSurface.h"
#include "ui/CX02Ids.h"

namespace {

// A display has no sheet: the renderer's printable size is the whole
// screen, whatever part of it the preview shows.
class TScreenSurface : public TMeasureCacheSurface
{
public:
    TScreenSurface(TDrawingSurface& inner, QSize screen, int dpi) : TMeasureCacheSurface(inner)
    {
        // Starts from the real surface's values and replaces just those that describe the page, so
        // everything else still matches the surface being drawn on.
        mCaps = inner.DeviceCaps();
        mCaps.horzRes = screen.width();
        mCaps.vertRes = screen.height();
        mCaps.physicalWidth = 0;
        mCaps.physicalHeight = 0;
        mCaps.physicalOffsetX = 0;
        mCaps.physicalOffsetY = 0;
        // A dpi of 0 or less keeps the resolution of the inner surface.
        if (dpi > 0) {
            mCaps.logPixelsX = dpi;
            mCaps.logPixelsY = dpi;
        }
    }
    TDeviceCaps DeviceCaps() const override { return mCaps; }

private:
    TDeviceCaps mCaps;
};

constexpr float kMarginInches = 0.1f;

} // namespace

// The preview lays the page out in two cells, so the view is fitted to half the page width. A
// 1920-pixel page has a 960-pixel cell: a view of 480 gives 0.5, a view of 100 would give about
// 0.1 and is raised to 0.2, and a view of 3000 is held at 2.0.
double MiniPreviewScale(int viewWidth, QSize pageSize)
{
    const double cell = pageSize.width() / 2.0;
    // An empty page would mean dividing by zero, and a view without width has no useful scale, so
    // both get 1.0.
    if (cell <= 0 || viewWidth <= 0)
        return 1.0;
    // Never so small that nothing can be read, nor larger than twice the size.
    return std::clamp(viewWidth / cell, 0.2, 2.0);
}

void PaintMiniPreview(QPainter& painter, const QRect& rect, const QPalette& palette, const TSongFile* song,
                      const TCXPrefValues& prefs, QPoint offset, QSize screenSize, int dpi, double scale)
{
    painter.save();
    painter.setClipRect(rect);
    // A list view's frame and background.
    painter.fillRect(rect, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect content = rect.adjusted(1, 1, -1, -1);
    // A rectangle less than 3 pixels wide or high has nothing left inside its frame, so only
    // background and frame are drawn, as they are without a song.
    if (song && content.isValid()) {
        // The clip is set before the transforms because it is given in canvas pixels. Moving
        // before scaling keeps the offset in canvas pixels too: with offset 50 and scale 0.5, page
        // row 200 lands at 100 - 50 = 50 pixels below the content's top.
        painter.setClipRect(content);
        // The scroll offsets move the page, not the frame.
        painter.translate(content.topLeft() - offset);
        // The layout keeps the screen's page and fonts; only the drawing is
        // scaled, so the preview shows the lines as they break on it.
        painter.scale(scale, scale);
        TQtSurface surface(painter);
        TScreenSurface screen(surface, screenSize, dpi);
        TPaintOptions pages;
        pages.preview = true;
        pages.previewPage = 1;
        pages.countPages = false;
        // prefs is const, so what is special to the preview is set on the renderer itself. The
        // two-cell layout has to agree with MiniPreviewScale, which fits half a page to the view.
        pages.setUp = [](TSongPrinter& renderer) {
            renderer.songsPerPage = TSongPrinter::kLayoutTwoCells;
            renderer.marginTop = kMarginInches;
            renderer.marginBottom = kMarginInches;
            renderer.marginLeft = kMarginInches;
            renderer.marginRight = kMarginInches;
            renderer.printTableOfContents = false;
            renderer.tableOfContentsOnly = false;
            renderer.songCounter = -1;
            renderer.SetNoFooter(true);
        };
        PaintSongbook({*song}, prefs, screen, {}, pages);
    }
    // Undoes the clip, the shift and the scale, so the caller can go on painting with its own
    // state.
    painter.restore();
}

// The canvas keeps no state of its own beyond a reference to its owner: painting is passed on to
// PaintCanvas, and keys become actions on the owner's scroll bars. It is the owner's child, so the
// reference stays good while it lives.
class CCX02MiniPreview::TCanvas : public QWidget
{
public:
    explicit TCanvas(CCX02MiniPreview& owner) : QWidget(&owner), mOwner(owner)
    {
        setObjectName(QStringLiteral("miniPreviewCanvas"));
        setAccessibleName(QStringLiteral("Song preview"));
        // A click gives the preview the keyboard focus.
        setFocusPolicy(Qt::ClickFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        mOwner.PaintCanvas(painter, rect());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        QScrollBar* bar = nullptr;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (event->key()) {
        case Qt::Key_Up:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Left:
            bar = mOwner.mHorizontal, action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
            bar = mOwner.mHorizontal, action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Home:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            bar = mOwner.mVertical, action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            // The base class leaves the key unaccepted, so keys not used for scrolling still reach
            // the parent widgets.
            QWidget::keyPressEvent(event);
            return;
        }
        // The bar keeps the new value inside its range and signals only a real change, so a key
        // pressed at either end causes no repaint.
        bar->triggerAction(action);
    }

private:
    CCX02MiniPreview& mOwner;
};

CCX02MiniPreview::CCX02MiniPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(ControlObjectName(CxCtl::kMiniPreview));
    mCanvas = new TCanvas(*this);
    // Focus given to the preview (a click in it) goes to the page.
    setFocusProxy(mCanvas);
    mVertical = new QScrollBar(Qt::Vertical, this);
    mVertical->setObjectName(ControlObjectName(kIdMiniPreviewVScroll));
    mVertical->setAccessibleName(QStringLiteral("Preview vertical scroll bar"));
    mHorizontal = new QScrollBar(Qt::Horizontal, this);
    mHorizontal->setObjectName(ControlObjectName(kIdMiniPreviewHScroll));
    mHorizontal->setAccessibleName(QStringLiteral("Preview horizontal scroll bar"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(mCanvas, 0, 0);
    grid->addWidget(mVertical, 0, 1);
    grid->addWidget(mHorizontal, 1, 0);
    // Any move of a bar (arrows, page, thumb, keys, wheel) repaints.
    connect(mVertical, &QScrollBar::valueChanged, mCanvas, qOverload<>(&QWidget::update));
    // qOverload<> picks the update() that takes no arguments; the bar's new value is not passed
    // on, since painting reads it through Offset().
    connect(mHorizontal, &QScrollBar::valueChanged, mCanvas, qOverload<>(&QWidget::update));
}

CCX02MiniPreview::~CCX02MiniPreview() = default;

QWidget* CCX02MiniPreview::Canvas() const
{
    return mCanvas;
}

void CCX02MiniPreview::SetSong(const TSongFile* entry)
{
    // Selecting the same song again would only reload its file, so it is skipped. The path is
    // compared as well as the pointer, because the same address can come to hold another song. A
    // text changed on disk is not noticed here; Refresh(entry) forces the reload.
    if (entry && entry == mEntry && mSong && mSong->Path() == entry->Path())
        return;
    Refresh(entry);
}

// Works on a copy, so painting never depends on the caller's entry staying alive; mEntry serves
// only for the comparison in SetSong. Null empties the preview, and the next paint shows just the
// frame.
void CCX02MiniPreview::Refresh(const TSongFile* entry)
{
    mEntry = entry;
    mSong.reset();
    if (entry) {
        mSong.emplace(*entry);
        // The text as it is on disk now.
        mSong->LoadText();
    }
    Refresh();
}

void CCX02MiniPreview::Refresh()
{
    mCanvas->update();
}

QSize CCX02MiniPreview::PageSize() const
{
    const QScreen* shown = screen();
    // The fallback size keeps scale and ranges usable while no screen is known.
    return shown ? shown->size() : QSize(1024, 768);
}

double CCX02MiniPreview::Scale() const
{
    // The 2 pixels are the frame's left and right edges. A canvas 482 wide on a 1920-pixel screen
    // gives 480 / 960 = 0.5.
    return MiniPreviewScale(mCanvas->width() - 2, PageSize());
}

// A page step is 80% of the view, so a fifth stays visible as overlap. For a canvas of 482 x 300
// and a scaled page of 960 x 540, the steps are 385 and 240 and the ranges end at 575 and 300. At
// the very end the page fills 240 of the 300 rows, leaving a strip of background.
void CCX02MiniPreview::UpdateScrollRanges()
{
    const QSize page = PageSize() * Scale();
    const QSize view = mCanvas->size();
    const int pageX = int(0.8 * view.width());
    const int pageY = int(0.8 * view.height());
    mHorizontal->setPageStep(std::max(1, pageX));
    // Integer division gives 0 in a very small view; the minimum of 1 keeps arrow keys and wheel
    // moving.
    mHorizontal->setSingleStep(std::max(1, pageX / 10));
    // A page smaller than the step would give a negative end, so the range shrinks to 0..0 and the
    // bar stays at rest.
    mHorizontal->setRange(0, std::max(0, page.width() - pageX));
    mVertical->setPageStep(std::max(1, pageY));
    mVertical->setSingleStep(std::max(1, pageY / 10));
    mVertical->setRange(0, std::max(0, page.height() - pageY));
}

QPoint CCX02MiniPreview::Offset() const
{
    return QPoint(mHorizontal->value(), mVertical->value());
}

// Positive lines move towards the top, matching a wheel turned away from the user. setValue()
// holds the result inside the range.
void CCX02MiniPreview::ScrollLines(int lines)
{
    mVertical->setValue(mVertical->value() - lines * mVertical->singleStep());
}

void CCX02MiniPreview::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // One event moves one line, however large its delta. A purely sideways turn has a delta of 0
    // here and moves nothing.
    if (delta != 0)
        ScrollLines(delta > 0 ? 1 : -1);
    // Accepted even when nothing moved, so that a scroll area around the preview does not scroll
    // instead.
    event->accept();
}

void CCX02MiniPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollRanges();
}

void CCX02MiniPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // By the time of showing, the widget may be on another screen than at the last resize, which
    // changes the page size and with it the ranges.
    UpdateScrollRanges();
}

void CCX02MiniPreview::PaintCanvas(QPainter& painter, const QRect& rect)
{
    // A source set by the owner goes before the live settings. Either way the values are fetched
    // for each paint and kept in one local copy, so a changed setting appears at the next repaint.
    const TCXPrefValues prefs = mPrefsSource ? mPrefsSource() : TSingleton<TCXPrefs>::Instance().Snapshot();
    PaintMiniPreview(painter, rect, palette(), mSong ? &*mSong : nullptr, prefs, Offset(), PageSize(),
                     mCanvas->logicalDpiY(), Scale());
}
