#include "editor/SongPreviewWorker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

#include <QColor>
#include <QPainter>

#include "fullscreen/SlideShow.h"
#include "render/MeasureCacheSurface.h"
#include "render/SongbookPainter.h"
#include "render/qt/PrintSongbook.h"
#include "render/qt/QtSurface.h"
#include "song/SongChecker.h"

namespace {

// Sheets are drawn this wide when the view has not said its width.
constexpr int kDefaultPixelWidth = 600;
// A wider view gets the sheets scaled up from this.
constexpr int kMaxPixelWidth = 4000;
// A song never needs more; a runaway layout stops drawing here.
constexpr int kMaxSheets = 200;

QColor ToColor(COLORREF color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The sheets as pictures. Text is measured on the measuring device, which
// has the resolution of the page being laid out, and drawn on each sheet's
// picture through a scaled painter: the glyphs are placed with the widths
// that were measured, at any size the picture has.
class TSheetPainter
{
public:
    TSheetPainter(QPainter& painter, int pixelWidth) : mPainter(painter), mPixelWidth(pixelWidth) {}
    ~TSheetPainter() { Finish(); }
    TSheetPainter(const TSheetPainter&) = delete;
    TSheetPainter& operator=(const TSheetPainter&) = delete;

    // Starts the next sheet, of the given size in layout units, filled with
    // the colour; false (and nothing drawn) beyond the last sheet kept.
    bool Begin(QSize sheet, const QColor& fill)
    {
        Finish();
        if (sheet.width() <= 0 || sheet.height() <= 0 || int(mSheets.size()) >= kMaxSheets)
            return false;
        const double scale = double(mPixelWidth) / sheet.width();
        const int pixelHeight = std::max(1, int(std::ceil(sheet.height() * scale)));
        mSheets.emplace_back(mPixelWidth, pixelHeight, QImage::Format_RGB32);
        QImage& image = mSheets.back();
        image.fill(fill);
        mPainter.begin(&image);
        mPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                QPainter::SmoothPixmapTransform);
        mPainter.scale(scale, scale);
        return true;
    }
    // Ends the painter, on the last sheet or on the measuring device.
    void Finish()
    {
        if (mPainter.isActive())
            mPainter.end();
    }
    std::vector<QImage> Take()
    {
        Finish();
        return {std::make_move_iterator(mSheets.begin()), std::make_move_iterator(mSheets.end())};
    }
    int Count() const { return int(mSheets.size()); }
    QPainter& Painter() { return mPainter; }

private:
    QPainter& mPainter;
    int mPixelWidth;
    // A deque: the picture being painted on never moves.
    std::deque<QImage> mSheets;
};

// The printer's page: every page the renderer opens is a sheet of paper,
// drawn from the corner of its printable area as a printer draws.
class TPageSurface : public TMeasureCacheSurface
{
public:
    TPageSurface(TDrawingSurface& inner, TSheetPainter& sheets, const TDeviceCaps& caps)
        : TMeasureCacheSurface(inner), mSheets(sheets), mCaps(caps)
    {
    }
    TDeviceCaps DeviceCaps() const override { return mCaps; }
    void StartPage() override
    {

        if (mSheets.Begin(Paper(mCaps), Qt::white))
            mSheets.Painter().translate(mCaps.physicalOffsetX, mCaps.physicalOffsetY);
        TMeasureCacheSurface::StartPage();
    }

    static QSize Paper(const TDeviceCaps& caps)
    {
        return QSize(caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes,
                     caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes);
    }

private:
    TSheetPainter& mSheets;
    TDeviceCaps mCaps;
};

// A slide is the window: its size at the screen's resolution.
class TSlideSurface : public TMeasureCacheSurface
{
public:
    TSlideSurface(TDrawingSurface& inner, QSize size) : TMeasureCacheSurface(inner)
    {
        mCaps = inner.DeviceCaps();
        mCaps.physicalWidth = mCaps.physicalHeight = 0;
        mCaps.physicalOffsetX = mCaps.physicalOffsetY = 0;
        mCaps.horzRes = size.width();
        mCaps.vertRes = size.height();
        mCaps.logPixelsX = mCaps.logPixelsY = 96;
    }
    TDeviceCaps DeviceCaps() const override { return mCaps; }

private:
    TDeviceCaps mCaps;
};

// The device fonts are measured on: no paper, only the resolution.
QImage MeasuringDevice(int dpi)
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(std::max(dpi, 1) / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

} // namespace

TDeviceCaps DefaultPreviewPage(const TCXPrefValues& prefs, int dpi)
{
    QSize paper = QPageSize(LocalePaper()).sizePixels(dpi);
    if (DefaultOrientation(prefs) == QPageLayout::Landscape)
        paper.transpose();
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = dpi;
    caps.physicalWidth = caps.horzRes = paper.width();
    caps.physicalHeight = caps.vertRes = paper.height();
    caps.bitsPixel = 32;
    return caps;
}

TSongPreviewWorker::TSongPreviewWorker(TPaintPages paintPages, std::function<void(TPreviewResult)> done)
    : mPaintPages(std::move(paintPages)), mDone(std::move(done))
{
    mThread = std::thread([this] { Loop(); });
}

TSongPreviewWorker::~TSongPreviewWorker()
{
    {
        const std::lock_guard lock(mMutex);
        mStop = true;
        mPending.reset();
    }
    mWake.notify_all();
    mThread.join();
}

void TSongPreviewWorker::Submit(TPreviewJob job)
{
    {
        const std::lock_guard lock(mMutex);
        mPending = std::move(job);
    }
    mWake.notify_all();
}

void TSongPreviewWorker::Loop()
{
    for (;;) {
        TPreviewJob job;
        {
            std::unique_lock lock(mMutex);
            mWake.wait(lock, [this] { return mStop || mPending; });
            if (mStop)
                return;
            job = std::move(*mPending);
            mPending.reset();
        }
        TPreviewResult result = Run(job);
        bool superseded = false;
        {
            const std::lock_guard lock(mMutex);
            superseded = mStop || mPending.has_value();
        }
        // A newer text is already waiting: this layout would be out of date
        // before it is seen.
        if (!superseded && mDone)
            mDone(std::move(result));
    }
}

TPreviewResult TSongPreviewWorker::Run(const TPreviewJob& job)
{
    const auto start = std::chrono::steady_clock::now();
    TPreviewResult result;
    result.generation = job.generation;
    result.pixelWidth = std::clamp(job.pixelWidth > 0 ? job.pixelWidth : kDefaultPixelWidth, 16, kMaxPixelWidth);
    // The editor's text stands in for the file, whose path stays the song's
    // own, so footers name the file and not a copy.
    TSongFile song(TPath(job.path.toStdWString()), job.text.toStdWString(), job.prefs);
    const TSongCheck check = TSongChecker(job.prefs).Check(song);
    for (const TSongWarning& warning : check.warnings)
        result.warnings.push_back(
            {int(warning.place.line), int(warning.place.column), QString::fromStdWString(warning.text)});

    const int dpi = job.slides ? 96 : std::max(job.page.logPixelsY, 1);
    QImage measuring = MeasuringDevice(dpi);
    QPainter painter(&measuring);
    std::vector<QImage> sheets;
    {
        TQtSurface qt(painter);
        TSheetPainter sheetPainter(painter, result.pixelWidth);
        if (!job.slides) {
            TPageSurface pages(qt, sheetPainter, job.page);
            if (mPaintPages)
                mPaintPages({song}, job.prefs, pages);
            else
                PaintSongbook({song}, job.prefs, pages);
            result.sheet = TPageSurface::Paper(job.page);
        } else {
            const QSize size = job.slide.isValid() && !job.slide.isEmpty() ? job.slide : QSize(1280, 720);
            TSlideSurface slideSurface(qt, size);
            TCXPrefValues prefs = job.prefs;
            prefs.blankFirst = false;
            prefs.blankBetweenSongs = false;
            prefs.blankLast = false;
            TSlideShow show(prefs);
            show.AddSong(song);
            show.Complete(size.width(), size.height());
            bool moved = show.Move(TSlideShow::kMoveFirst, slideSurface);
            while (moved && sheetPainter.Begin(size, ToColor(prefs.colorBackground))) {
                if (show.Current().song) {
                    slideSurface.SelectPen(TPen{kPenSolid, 1, prefs.colorForeground});
                    slideSurface.SetTextColor(prefs.colorForeground);
                    show.Render(slideSurface, true);
                }
                if (show.OnLast())
                    break;
                moved = show.Move(TSlideShow::kMoveNext, slideSurface);
            }
            show.End();
            result.sheet = size;
        }
        sheets = sheetPainter.Take();
    }
    if (painter.isActive())
        painter.end();
    result.sheets = std::make_shared<const std::vector<QImage>>(std::move(sheets));
    result.layoutMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}
