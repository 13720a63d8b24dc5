/*
 * Implements GDI-style drawing calls on a QPainter. The selected font, pen, text colour, alignment
 * and pen position live in the surface and are handed to the painter at each drawing call, because
 * text and shapes both overwrite the painter's pen. Fonts are built and measured against the
 * target device, and the same measurements serve layout and the placing of text. With an inactive
 * painter the drawing calls draw nothing, while the selections and the pen position still change.
 * Pages are bracketed by StartPage and EndPage, which share a count of ended pages.
 */
#include "render/qt/QtSurface.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include "render/qt/QtFont.h"

// A QFont together with its metrics on one device. Font() casts font handles to this type without
// a check, so a handle selected into the surface must come from CreateFont of a TQtSurface.
class TQtFont : public TSurfaceFont
{
public:
    TQtFont(const LOGFONTW& logFont, QPaintDevice* device) : TSurfaceFont(logFont), font(QFontOfRecord(logFont))
    {
        font.setStyleStrategy(QFont::PreferOutline);
        font.setHintingPreference(QFont::PreferNoHinting);
        // The pixel size has to be set before the metrics are taken, since QFontMetrics keeps the
        // font as it was when constructed.
        font.setPixelSize(PixelSize(logFont.lfHeight, device));
        deviceMetrics = QFontMetrics(font, device);
        metrics.ascent = deviceMetrics.ascent();
        metrics.descent = deviceMetrics.descent();
        // Some fonts report a negative leading; it is raised to 0 so that it can't pull lines
        // together.
        metrics.externalLeading = std::max(0, deviceMetrics.leading());
    }

    QFont font;
    // QFontMetrics has no default constructor, so a placeholder is built here and replaced once
    // the font has its size.
    QFontMetrics deviceMetrics{QFont()};
    TTextMetrics metrics;

private:
    // Turns a record height into an em size of at least 1 pixel. A height of -40 gives 40, and 0
    // on a 600 dpi device gives 100. It copies the member font, so face, weight and style must
    // already be in place.
    int PixelSize(int height, QPaintDevice* device)
    {
        if (height < 0)
            return std::max(1, -height);
        const int dpi = device ? device->logicalDpiY() : 96;
        if (height == 0)
            return std::max(1, dpi / 6); // 12 points
        // A cell height: scale the em so that ascent plus descent match it.
        QFont probe = font;
        // Measuring at a large size keeps rounding errors small. If ascent plus descent come to
        // 1150 at 1000 pixels, a cell height of 115 gives an em of 100.
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe, device);
        const double cell = fm.ascent() + fm.descent();
        if (cell <= 0)
            return std::max(1, height);
        return std::max(1, int(std::lround(height * 1000.0 / cell)));
    }
};

namespace {

QString ToQString(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), qsizetype(text.size()));
}

QColor ToQColor(COLORREF color, int alpha = 255)
{
    // A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the channels
    // are passed one by one.
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color), alpha);
}

Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case kPenDash:
        return Qt::DashLine;
    case kPenDot:
        return Qt::DotLine;
    case kPenDashDot:
        return Qt::DashDotLine;
    case kPenDashDotDot:
        return Qt::DashDotDotLine;
    case kPenNull:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// GDI rectangles exclude their right and bottom edges.
QRect ToQRect(int left, int top, int right, int bottom)
{
    // QRect built from two points includes both corners, hence the 1 taken off: left 0 and right
    // 10 cover pixels 0 to 9, a width of 10.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

TQtSurface::TQtSurface(QPaintDevice& device) : mDevice(&device), mOwnPainter(std::make_unique<QPainter>())
{
    mPainter = mOwnPainter.get();
    // begin() can fail; the surface then stays usable but inactive, which callers can ask through
    // IsActive.
    mPainter->begin(&device);
    Init();
}

TQtSurface::TQtSurface(QPainter& painter) : mDevice(painter.device()), mPainter(&painter)
{
    Init();
}

TQtSurface::~TQtSurface()
{
    // A painter borrowed from the caller is not ended here; mOwnPainter is empty in that case.
    if (mOwnPainter && mOwnPainter->isActive())
        mOwnPainter->end();
}

void TQtSurface::Init()
{
    if (mDevice)
        mCaps = CapsOf(*mDevice);
    if (mPainter->isActive())
        mPainter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

bool TQtSurface::IsActive() const
{
    return mPainter && mPainter->isActive();
}

// Starts with the plain device values and replaces them for paged devices. QPrinter is itself a
// QPagedPaintDevice, so it has to be tested first. A printer in full-page mode falls through to
// the second branch, where the paintable area is the whole sheet.
TDeviceCaps TQtSurface::CapsOf(QPaintDevice& device)
{
    TDeviceCaps caps;
    caps.logPixelsX = device.logicalDpiX();
    caps.logPixelsY = device.logicalDpiY();
    caps.horzRes = device.width();
    caps.vertRes = device.height();
    caps.bitsPixel = device.depth();
    if (auto* printer = dynamic_cast<QPrinter*>(&device); printer && !printer->fullPage()) {
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        caps.physicalWidth = int(std::lround(paper.width()));
        caps.physicalHeight = int(std::lround(paper.height()));
        // The offset is the distance from the sheet's corner to the printable area: a page rect
        // starting at 100 on a sheet starting at 0 gives 100.
        caps.physicalOffsetX = int(std::lround(page.left() - paper.left()));
        caps.physicalOffsetY = int(std::lround(page.top() - paper.top()));
        caps.horzRes = int(std::lround(page.width()));
        caps.vertRes = int(std::lround(page.height()));
    } else if (auto* paged = dynamic_cast<QPagedPaintDevice*>(&device)) {
        const QPageLayout layout = paged->pageLayout();
        const QRect full = layout.fullRectPixels(caps.logPixelsY);
        const QRect paint = layout.paintRectPixels(caps.logPixelsY);
        caps.physicalWidth = full.width();
        caps.physicalHeight = full.height();
        caps.physicalOffsetX = paint.left() - full.left();
        caps.physicalOffsetY = paint.top() - full.top();
        caps.horzRes = paint.width();
        caps.vertRes = paint.height();
    }
    return caps;
}

TFontHandle TQtSurface::CreateFont(const LOGFONTW& deviceRecord)
{
    return std::make_shared<TQtFont>(deviceRecord, mDevice);
}

// Returns the selected font, or a default built on first use and kept for the life of the surface.
// The resolution falls back to 96 when the device reported none, so that the height can still be
// worked out.
const TQtFont& TQtSurface::Font()
{
    if (mFont)
        return static_cast<const TQtFont&>(*mFont);
    if (!mDefaultFont) {
        LOGFONTW record;
        record.lfHeight = DeviceFontHeight(120, mCaps.logPixelsY > 0 ? mCaps.logPixelsY : 96);
        record.lfWeight = FW_NORMAL;
        SetFaceName(record, L"Times New Roman");
        mDefaultFont = CreateFont(record);
    }
    return static_cast<const TQtFont&>(*mDefaultFont);
}

// Hands back the previous handle so that the caller can restore it. That handle is null if nothing
// had been selected, and selecting null brings the default font back.
TFontHandle TQtSurface::SelectFont(TFontHandle font)
{
    TFontHandle previous = std::move(mFont);
    mFont = std::move(font);
    return previous;
}

TTextMetrics TQtSurface::TextMetrics()
{
    return Font().metrics;
}

int TQtSurface::TextExtent(std::wstring_view text)
{
    if (text.empty())
        return 0;
    // Uses the same whole-pixel advance as TextOut does for right and centred text, so measured
    // and drawn positions agree.
    return Font().deviceMetrics.horizontalAdvance(ToQString(text));
}

unsigned TQtSurface::SetTextAlign(unsigned align)
{
    const unsigned previous = mAlign;
    mAlign = align;
    return previous;
}

COLORREF TQtSurface::SetTextColor(COLORREF color)
{
    const COLORREF previous = mColor;
    mColor = color;
    return previous;
}

// Converts the GDI reference point to the left end of the baseline, which is what drawText
// expects. With x 200 and an advance of 50, right alignment starts at 150 and centring at 175.
// With y 100 and an ascent of 12, top alignment puts the baseline at 112.
void TQtSurface::TextOut(int x, int y, std::wstring_view text)
{
    if (!IsActive() || text.empty())
        return;
    const TQtFont& font = Font();
    const QString qtext = ToQString(text);
    double left = x;
    const unsigned horizontal = mAlign & kAlignHorizontalMask;
    if (horizontal == kAlignRight || horizontal == kAlignCenter) {
        const int advance = font.deviceMetrics.horizontalAdvance(qtext);
        left = horizontal == kAlignRight ? x - advance : x - advance / 2;
    }
    double baseline = y;
    switch (mAlign & kAlignVerticalMask) {
    case kAlignBaseline:
        break;
    case kAlignBottom:
        baseline = y - font.metrics.descent;
        break;
    default:
        baseline = y + font.metrics.ascent;
        break;
    }
    mPainter->setFont(font.font);
    mPainter->setPen(ToQColor(mColor));
    mPainter->drawText(QPointF(left, baseline), qtext);
}

TPen TQtSurface::SelectPen(const TPen& pen)
{
    const TPen previous = mPen;
    mPen = pen;
    return previous;
}

// Must run before each shape, because TextOut leaves the painter's pen in the text colour. Filled
// shapes take the current text colour as their brush. A width of 0 is Qt's cosmetic pen, one pixel
// wide at any scale.
void TQtSurface::ApplyPen(bool withBrush, bool filled)
{
    QPen pen(ToQColor(mPen.color));
    pen.setStyle(ToQtPenStyle(mPen.style));
    pen.setWidth(std::max(0, mPen.width));
    mPainter->setPen(pen);
    if (withBrush)
        mPainter->setBrush(filled ? QBrush(ToQColor(mColor)) : QBrush(Qt::NoBrush));
}

void TQtSurface::MoveTo(int x, int y)
{
    mPenX = x;
    mPenY = y;
}

void TQtSurface::LineTo(int x, int y)
{
    if (IsActive()) {
        ApplyPen(false, false);
        mPainter->drawLine(QPoint(mPenX, mPenY), QPoint(x, y));
    }
    // The position advances even when nothing could be drawn, so a chain of LineTo calls stays
    // consistent.
    mPenX = x;
    mPenY = y;
}

void TQtSurface::Rectangle(int left, int top, int right, int bottom)
{
    if (!IsActive())
        return;
    ApplyPen(true, false);
    mPainter->drawRect(ToQRect(left, top, right, bottom));
}

void TQtSurface::Ellipse(int left, int top, int right, int bottom, bool filled)
{
    if (!IsActive())
        return;
    ApplyPen(true, filled);
    mPainter->drawEllipse(ToQRect(left, top, right, bottom));
}

void TQtSurface::FillRectAlpha(int left, int top, int right, int bottom, COLORREF color, std::uint8_t alpha)
{
    if (!IsActive())
        return;
    mPainter->fillRect(ToQRect(left, top, right, bottom), ToQColor(color, alpha));
}

bool TQtSurface::DrawImage(const std::wstring& path, double x, double y, double width, double height)
{
    if (!IsActive() || path.empty())
        return false;
    // The file is read and decoded on every call. The picture is stretched to the given rectangle,
    // so keeping its proportions is up to the caller.
    const QImage image(QString::fromStdWString(path));
    if (image.isNull())
        return false;
    mPainter->drawImage(QRectF(x, y, width, height), image);
    return true;
}

// The page break is made when the next page starts, not when one ends, so the last page is not
// followed by an empty one. This relies on EndPage being called after each page.
void TQtSurface::StartPage()
{
    // A painter begun on a paged device already stands on the first page.
    if (mPagesEnded == 0 || !IsActive())
        return;
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(mDevice))
        paged->newPage();
}

void TQtSurface::EndPage()
{
    ++mPagesEnded;
}
