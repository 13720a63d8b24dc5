#include "editor/SongPreviewView.h"

#include <algorithm>

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 12;
}

CSongPreviewView::CSongPreviewView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("songPreview"));
    setAccessibleName(tr("Printed page"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void CSongPreviewView::SetResult(const TPreviewResult& result)
{
    mResult = result;
    UpdateScrollRange();
    viewport()->update();
}

double CSongPreviewView::Scale() const
{
    if (mResult.sheet.width() <= 0)
        return 1.0;
    return std::max(0.05, double(viewport()->width() - 2 * kMargin) / mResult.sheet.width());
}

void CSongPreviewView::UpdateScrollRange()
{
    const int total = mResult.sheets * (mResult.sheet.height() + mResult.gap);
    const int height = int(total * Scale()) + 2 * kMargin;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 10));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
}

void CSongPreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CSongPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!mResult.picture)
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.translate(kMargin, kMargin - verticalScrollBar()->value());
    const double scale = Scale();
    painter.scale(scale, scale);
    // Only the sheets in view are drawn, each clipped to itself.
    const double top = (verticalScrollBar()->value() - kMargin) / scale;
    const double bottom = top + viewport()->height() / scale;
    const int stride = mResult.sheet.height() + mResult.gap;
    for (int i = 0; i < mResult.sheets; ++i) {
        const QRect sheet(0, i * stride, mResult.sheet.width(), mResult.sheet.height());
        if (sheet.bottom() < top || sheet.top() > bottom)
            continue;
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sheet.adjusted(-1, -1, 0, 0));
    }
    painter.setClipRect(QRectF(0, top, mResult.sheet.width(), bottom - top));
    painter.drawPicture(0, 0, *mResult.picture);
}
