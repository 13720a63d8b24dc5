/*
 * Stacks the sheet pictures of one layout result vertically, each scaled to the viewport's width
 * less the margins. SetResult and resizeEvent both refresh the scroll range, which depends on the
 * sheet count, the sheet shape and the viewport size. paintEvent places the sheets with the same
 * width, height and gap, so a change to the stacking has to be made in both places.
 */
#include "editor/SongPreviewView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 12;
constexpr int kGap = 12;
} // namespace

CSongPreviewView::CSongPreviewView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("songPreview"));
    setAccessibleName(tr("Printed page"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept visible so that the viewport width, and with it the sheet width, does not depend on
    // whether the stack needs scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void CSongPreviewView::SetResult(const TPreviewResult& result)
{
    mResult = result;
    UpdateScrollRange();
    viewport()->update();
}

double CSongPreviewView::SheetWidth() const
{
    return std::max(16, viewport()->width() - 2 * kMargin);
}

double CSongPreviewView::SheetHeight() const
{
    // An empty result has no shape; 0 avoids dividing by its width.
    if (mResult.sheet.width() <= 0)
        return 0;
    return SheetWidth() * mResult.sheet.height() / mResult.sheet.width();
}

int CSongPreviewView::SheetPixelWidth() const
{
    return int(std::lround(SheetWidth() * viewport()->devicePixelRatioF()));
}

void CSongPreviewView::UpdateScrollRange()
{
    const int sheets = mResult.SheetCount();
    // Gaps lie only between sheets: two sheets 848.5 high give ceil(1697 + 12) + 24 = 1733.
    const int height = int(std::ceil(sheets * SheetHeight() + std::max(0, sheets - 1) * kGap)) + 2 * kMargin;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
}

void CSongPreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    // The old pictures stay up, scaled, while the callback is told. A resize that changes only the
    // height leaves the pixel width equal and calls nothing.
    if (HasSheets() && mResult.pixelWidth != SheetPixelWidth() && mWidthChanged)
        mWidthChanged();
}

void CSongPreviewView::paintEvent(QPaintEvent*)
{
    if (!mResult.sheets)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double width = SheetWidth();
    const double height = SheetHeight();
    const double top = kMargin - verticalScrollBar()->value();
    const double ratio = viewport()->devicePixelRatioF();
    const bool exact = mResult.pixelWidth == SheetPixelWidth();
    // Only the sheets in view are drawn.
    for (int i = 0; i < mResult.SheetCount(); ++i) {
        const QImage& image = (*mResult.sheets)[std::size_t(i)];
        // Rounding the top keeps a sheet on a whole logical pixel although sheet heights are
        // fractional.
        QRectF sheet(kMargin, std::round(top + i * (height + kGap)), width, height);
        if (sheet.bottom() < 0 || sheet.top() > viewport()->height())
            continue;
        // Pictures of the view's width are put down pixel for pixel.
        if (exact)
            sheet.setSize(QSizeF(image.width() / ratio, image.height() / ratio));
        painter.drawImage(sheet, image, QRectF(image.rect()));
        painter.setPen(QPen(palette().color(QPalette::Shadow), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sheet.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}
