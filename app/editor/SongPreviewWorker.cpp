#include "editor/SongPreviewWorker.h"

#include <chrono>

#include <QColor>
#include <QFile>
#include <QPainter>

#include "fullscreen/SlideShow.h"
#include "platform/Codepage.h"
#include "render/MeasureCacheSurface.h"
#include "render/qt/QtSurface.h"
#include "song/SongChecker.h"

namespace {

constexpr int kGapPixels = 24;
// A song never needs more; a runaway layout stops here.
constexpr int kMaxSlides = 200;

// The recording painter has no paper: the page is the printer's, and every
// page the renderer opens is put below the one before, on white paper.
class TPageStackSurface : public TMeasureCacheSurface
{
public:
    TPageStackSurface(TDrawingSurface& inner, QPainter& painter, const TDeviceCaps& caps)
        : TMeasureCacheSurface(inner), mPainter(painter), mCaps(caps)
    {
    }
    TDeviceCaps DeviceCaps() const override { return mCaps; }
    void StartPage() override
    {
        const int paperWidth = mCaps.physicalWidth > 0 ? mCaps.physicalWidth : mCaps.horzRes;
        const int paperHeight = mCaps.physicalHeight > 0 ? mCaps.physicalHeight : mCaps.vertRes;
        mPainter.resetTransform();
        mPainter.translate(0, mPages * (paperHeight + kGapPixels));
        mPainter.fillRect(QRect(0, 0, paperWidth, paperHeight), Qt::white);
        mPainter.translate(mCaps.physicalOffsetX, mCaps.physicalOffsetY);
        ++mPages;
        TMeasureCacheSurface::StartPage();
    }
    int Pages() const { return mPages; }

private:
    QPainter& mPainter;
    TDeviceCaps mCaps;
    int mPages = 0;
};

// A slide is the window: its size at the screen's resolution.
class TSlideSurface : public TMeasureCacheSurface
{
public:
    TSlideSurface(TDrawingSurface& inner, QSize size) : TMeasureCacheSurface(inner)
    {
        mCaps = inner.DeviceCaps();
        mCaps.horzRes = size.width();
        mCaps.vertRes = size.height();
        mCaps.physicalWidth = mCaps.physicalHeight = 0;
        mCaps.physicalOffsetX = mCaps.physicalOffsetY = 0;
        mCaps.logPixelsX = mCaps.logPixelsY = 96;
    }
    TDeviceCaps DeviceCaps() const override { return mCaps; }

private:
    TDeviceCaps mCaps;
};

QColor ToColor(COLORREF color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace

TDeviceCaps DefaultPreviewPage(int dpi)
{
    TDeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = dpi;
    caps.physicalWidth = caps.horzRes = int(8.27 * dpi);
    caps.physicalHeight = caps.vertRes = int(11.69 * dpi);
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
        // A newer text is already waiting: this picture would be out of
        // date before it is seen.
        if (!superseded && mDone)
            mDone(std::move(result));
    }
}

std::optional<TSongFile> TSongPreviewWorker::WriteSong(const TPreviewJob& job)
{
    if (!mFolder.isValid())
        return std::nullopt;
    const QString path = mFolder.filePath(job.fileName.isEmpty() ? QStringLiteral("song.cho") : job.fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    // With a mark the reader takes it as UTF-8 whatever "Song Encoding" says.
    file.write("\xEF\xBB\xBF");
    file.write(job.text.toUtf8());
    file.close();
    return TSongFile(TPath(path.toStdWString()), job.prefs);
}

TPreviewResult TSongPreviewWorker::Run(const TPreviewJob& job)
{
    const auto start = std::chrono::steady_clock::now();
    TPreviewResult result;
    result.generation = job.generation;
    result.gap = kGapPixels;
    std::optional<TSongFile> song = WriteSong(job);
    auto picture = std::make_shared<QPicture>();
    if (song) {
        const TSongCheck check = TSongChecker(job.prefs).Check(*song);
        for (const TSongWarning& warning : check.warnings)
            result.warnings.push_back(
                {int(warning.place.line), int(warning.place.column), QString::fromStdWString(warning.text)});

        QPainter painter(picture.get());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        TQtSurface qt(painter);
        if (!job.slides) {
            TPageStackSurface pages(qt, painter, job.page);
            if (mPaintPages)
                mPaintPages({*song}, job.prefs, pages);
            result.sheets = pages.Pages();
            result.sheet = QSize(job.page.physicalWidth > 0 ? job.page.physicalWidth : job.page.horzRes,
                                 job.page.physicalHeight > 0 ? job.page.physicalHeight : job.page.vertRes);
        } else {
            const QSize size = job.slide.isValid() ? job.slide : QSize(1280, 720);
            TSlideSurface slideSurface(qt, size);
            TCXPrefValues prefs = job.prefs;
            prefs.blankFirst = false;
            prefs.blankBetweenSongs = false;
            prefs.blankLast = false;
            TSlideShow show(prefs);
            show.AddSong(*song);
            show.Complete(size.width(), size.height());
            int slides = 0;
            bool moved = show.Move(TSlideShow::kMoveFirst, slideSurface);
            while (moved && slides < kMaxSlides) {
                painter.resetTransform();
                painter.translate(0, slides * (size.height() + kGapPixels));
                painter.fillRect(QRect(QPoint(0, 0), size), ToColor(prefs.colorBackground));
                if (show.Current().song) {
                    slideSurface.SelectPen(TPen{kPenSolid, 1, prefs.colorForeground});
                    slideSurface.SetTextColor(prefs.colorForeground);
                    show.Render(slideSurface, true);
                }
                ++slides;
                if (show.OnLast())
                    break;
                moved = show.Move(TSlideShow::kMoveNext, slideSurface);
            }
            show.End();
            result.sheets = slides;
            result.sheet = size;
        }
        painter.end();
    }
    result.picture = std::move(picture);
    result.layoutMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}
